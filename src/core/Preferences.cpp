// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Preferences.h"

#include <initializer_list>
#include <utility>

namespace quillo {

Preferences::Preferences(DefaultsStore &store, QObject *parent)
    : QObject(parent), m_general(store), m_capture(store), m_backgrounds(store), m_quickAccess(store),
      m_overlay(store), m_editor(store), m_text(store), m_recording(store), m_history(store)
{
}

QList<Preferences::Setting> Preferences::settings()
{
    QList<Setting> settings;
    const auto add = [&settings](QObject &group,
                                 std::initializer_list<std::pair<const char *, QStringView>> rows) {
        for (const auto &[property, key] : rows)
            settings.append(Setting{&group, property, key});
    };
#define QUILLO_PREFERENCE_ROW(Type, name, setter, key, fallback) {#name, u"" key},
    add(m_general, {QUILLO_GENERAL_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
    add(m_capture, {QUILLO_CAPTURE_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
    add(m_backgrounds, {QUILLO_BACKGROUND_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
    add(m_quickAccess, {QUILLO_QUICK_ACCESS_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
    add(m_overlay, {QUILLO_OVERLAY_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
    add(m_editor, {QUILLO_EDITOR_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
    add(m_text, {QUILLO_TEXT_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
    add(m_recording, {QUILLO_RECORDING_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
    add(m_history, {QUILLO_HISTORY_PREFERENCES(QUILLO_PREFERENCE_ROW, QUILLO_PREFERENCE_ROW)});
#undef QUILLO_PREFERENCE_ROW
    return settings;
}

} // namespace quillo
