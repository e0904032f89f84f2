// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quillo {

// The pages of the settings window, in the order of its sidebar.
enum class SettingsTab {
    general,
    wallpaper,
    shortcuts,
    quickAccess,
    screenshots,
    annotate,
    recording,
    cloud,
    claude,
    advanced,
    about
};

inline constexpr std::array<SettingsTab, 11> allSettingsTabs{
    SettingsTab::general,     SettingsTab::wallpaper, SettingsTab::shortcuts, SettingsTab::quickAccess,
    SettingsTab::screenshots, SettingsTab::annotate,  SettingsTab::recording, SettingsTab::cloud,
    SettingsTab::claude,      SettingsTab::advanced,  SettingsTab::about};

// The tab's stored name ("quickAccess").
QString settingsTabRawValue(SettingsTab tab);
// Exactly the stored names, case-sensitive; none for anything else.
std::optional<SettingsTab> settingsTabFromRaw(QStringView raw);

} // namespace quillo
