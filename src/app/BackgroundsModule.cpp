// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BackgroundsModule.h"

#include "backgrounds/BackgroundRenderer.h"
#include "platform/WallpaperSource.h"

namespace quillo::BackgroundsModule {

std::unique_ptr<BackgroundRenderer> makePictures(WallpaperProvider *wallpaper, WallpaperSource *source)
{
    return std::make_unique<BackgroundRenderer>(wallpaper, [source](std::optional<quint32>) {
        return source ? source->wallpaperFile() : std::nullopt;
    });
}

} // namespace quillo::BackgroundsModule
