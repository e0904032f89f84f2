// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopSettingsSource.h"

namespace quillo {

// A desktop whose settings the test states. Change a field, then call announce() where the test needs
// changed() (the real source emits it after each read that changed an answer).
class FakeDesktopSettings : public DesktopSettingsSource
{
public:
    Desktop kind = Desktop::other;
    std::optional<bool> dark;
    std::optional<bool> noAnimations;
    std::optional<quint32> accent;
    std::optional<DesktopShortcutTable> shortcuts = DesktopShortcutTable();
    std::optional<QString> wallpaper;
    bool firstReadDone = true;
    int shortcutSettingsOpened = 0;

    Desktop desktop() const override { return kind; }
    bool isReady() const override { return firstReadDone; }
    std::optional<bool> prefersDarkScheme() const override { return dark; }
    std::optional<bool> animationsDisabled() const override { return noAnimations; }
    std::optional<quint32> accentColor() const override { return accent; }
    std::optional<DesktopShortcutTable> screenshotShortcuts() const override { return shortcuts; }
    std::optional<QString> wallpaperFile() const override { return wallpaper; }
    bool openShortcutSettings() override { return ++shortcutSettingsOpened, true; }

    void announce() { emit changed(); }
    void finishFirstRead()
    {
        firstReadDone = true;
        emit ready();
    }
};

} // namespace quillo
