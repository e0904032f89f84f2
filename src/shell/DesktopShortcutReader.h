// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/DesktopShortcutTable.h"

#include <QString>

#include <optional>

namespace quillo {

// Reads the running desktop's screenshot shortcuts afresh on every call: GNOME through gsettings (the
// shell's keybindings and, where installed, the media-keys schema), KDE from kglobalshortcutsrc.
// None when the desktop's table cannot be found at all (no gsettings, no schema, no file).
class DesktopShortcutReader
{
public:
    struct Sources
    {
        QString gsettingsProgram = QStringLiteral("gsettings");
        QString kdeConfigPath;
        // XDG_CURRENT_DESKTOP: picks the source when both exist.
        QString currentDesktop;
    };

    static Sources systemSources();
    static std::optional<DesktopShortcutTable> read(const Sources &sources);
    static std::optional<DesktopShortcutTable> read() { return read(systemSources()); }

    static std::optional<DesktopShortcutTable> readGnome(const QString &gsettingsProgram);
    static std::optional<DesktopShortcutTable> readKde(const QString &configPath);

    static bool isKde(const QString &currentDesktop);
    static bool isGnome(const QString &currentDesktop);
};

} // namespace quillo
