// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/BatchExport.h"

#include <QString>
#include <QStringView>

namespace quillo {

class DefaultsStore;

// The batch export's five remembered choices. They belong to the export alone, so they are keys of the
// settings store read and written here, not Preferences properties.
struct BatchExportSettings
{
    static constexpr QStringView formatKey = u"historyExportFormat";
    static constexpr QStringView sizeKey = u"historyExportSize";
    static constexpr QStringView widthKey = u"historyExportWidth";
    static constexpr QStringView qualityKey = u"historyExportQuality";
    static constexpr QStringView folderKey = u"historyExportFolder";

    static constexpr double minimumQuality = 0.3;
    static constexpr double maximumQuality = 1.0;

    BatchExport::Format format = BatchExport::Format::png;
    BatchExport::Size size = BatchExport::Size::original;
    qint64 maxWidth = 1600;
    double quality = 0.85;
    QString folderPath; // empty: the export location

    // A text that names no case, or a value of the wrong kind, reads as the default; a quality outside the
    // slider's range is brought into it.
    static BatchExportSettings load(const DefaultsStore &store);
    void store(DefaultsStore &store) const;
};

} // namespace quillo
