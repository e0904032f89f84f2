// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <optional>

namespace quillo {

// thumb.jpg: the image scaled so that its longer side is at most 480 pixels, never enlarged.
namespace HistoryThumbnail {

constexpr int longestSide = 480;

// Each side scaled by min(480 / longer side, 1), rounded half away from zero; a side can come to 0.
QSize size(QSize pixels);
// None when a side comes to 0 (a 2000 x 1 image) or the image cannot be scaled.
std::optional<QImage> make(const QImage &image);

} // namespace HistoryThumbnail

} // namespace quillo
