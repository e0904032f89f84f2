// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExportSettings.h"

#include "core/DefaultsStore.h"

#include <algorithm>
#include <cmath>

namespace quillo {

BatchExportSettings BatchExportSettings::load(const DefaultsStore &store)
{
    BatchExportSettings settings;
    if (const auto raw = store.stringValue(formatKey))
        settings.format = BatchExport::formatFromRaw(*raw).value_or(settings.format);
    if (const auto raw = store.stringValue(sizeKey))
        settings.size = BatchExport::sizeFromRaw(*raw).value_or(settings.size);
    if (store.contains(widthKey))
        settings.maxWidth = store.integerValue(widthKey);
    const QJsonValue quality = store.jsonValue(qualityKey);
    if (quality.isDouble() && std::isfinite(quality.toDouble()))
        settings.quality = std::clamp(quality.toDouble(), minimumQuality, maximumQuality);
    if (const auto folder = store.stringValue(folderKey))
        settings.folderPath = *folder;
    return settings;
}

void BatchExportSettings::store(DefaultsStore &store) const
{
    store.setValue(formatKey, BatchExport::rawValue(format));
    store.setValue(sizeKey, BatchExport::rawValue(size));
    store.setValue(widthKey, maxWidth);
    store.setValue(qualityKey, quality);
    store.setValue(folderKey, folderPath);
}

} // namespace quillo
