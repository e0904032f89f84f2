// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktops' own shortcut tables: gsettings output and KDE's kglobalshortcutsrc, and each value form on
// its own.
#include "FuzzSupport.h"

#include "platform/linux/DesktopShortcutParser.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzing::bytes(data, size));
    DesktopShortcutParser::fromGsettings(text);
    DesktopShortcutParser::fromKglobalshortcutsrc(text);
    const QString firstLine = text.section(u'\n', 0, 0);
    DesktopShortcutParser::parseGtkAccelerator(firstLine);
    DesktopShortcutParser::parseKdeShortcut(firstLine);
    DesktopShortcutParser::parseGVariantStrings(firstLine);
    return 0;
}
