// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace quillo {

class BackgroundRenderer;
class WallpaperProvider;
class WallpaperSource;

// Builds the background pictures the pipeline and the editors share.
namespace BackgroundsModule {

// Either may be null: no desktop picture to read.
std::unique_ptr<BackgroundRenderer> makePictures(WallpaperProvider *wallpaper, WallpaperSource *source);

} // namespace BackgroundsModule

} // namespace quillo
