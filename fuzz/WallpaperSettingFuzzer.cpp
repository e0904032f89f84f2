// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What gsettings prints for the wallpaper keys: a local absolute path or nothing.
#include "FuzzSupport.h"

#include "platform/linux/DesktopWallpaperSetting.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QString> path =
        DesktopWallpaperSetting::pathFromGsettingsValue(fuzzing::bytes(data, size));
    if (path)
        fuzzing::check(path->startsWith(u'/'), "a wallpaper path that is not absolute", *path);
    return 0;
}
