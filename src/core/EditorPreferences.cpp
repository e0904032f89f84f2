// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EditorPreferences.h"
#include "core/Logging.h"

#include "core/PreferenceKeys.h"

using namespace Qt::StringLiterals;

namespace quillo {

EditorPreferences::EditorPreferences(DefaultsStore &store, QObject *parent) : PreferenceGroup(store, parent)
{
    loadTable();
    const QJsonValue storedBackground = m_store.jsonValue(PreferenceKeys::lastBackground);
    if (!m_lastBackground && !storedBackground.isUndefined())
        qCWarning(lcCore).noquote() << u"Quillo: discarding an unreadable \"lastBg\": %1"_s.arg(
            PreferenceCodec::compactJson(storedBackground));
    m_store.setValue(PreferenceKeys::lastBackground, PreferenceCodec::toStored(m_lastBackground));
}

QList<quint32> EditorPreferences::defaultFavoriteInks()
{
    return {0xFF4A1C, 0xFFB020, 0x2F9BFF};
}

} // namespace quillo
