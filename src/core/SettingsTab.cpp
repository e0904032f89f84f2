// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SettingsTab.h"

namespace quillo {

QString settingsTabRawValue(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return QStringLiteral("general");
    case SettingsTab::wallpaper:
        return QStringLiteral("wallpaper");
    case SettingsTab::shortcuts:
        return QStringLiteral("shortcuts");
    case SettingsTab::quickAccess:
        return QStringLiteral("quickAccess");
    case SettingsTab::screenshots:
        return QStringLiteral("screenshots");
    case SettingsTab::annotate:
        return QStringLiteral("annotate");
    case SettingsTab::recording:
        return QStringLiteral("recording");
    case SettingsTab::cloud:
        return QStringLiteral("cloud");
    case SettingsTab::claude:
        return QStringLiteral("claude");
    case SettingsTab::advanced:
        return QStringLiteral("advanced");
    case SettingsTab::about:
        return QStringLiteral("about");
    }
    return {};
}

std::optional<SettingsTab> settingsTabFromRaw(QStringView raw)
{
    for (SettingsTab tab : allSettingsTabs) {
        if (settingsTabRawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

} // namespace quillo
