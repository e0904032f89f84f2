// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/WindowShot.h"

#include <QImage>
#include <QList>

#include <optional>

namespace quillo {

// Images made of several captures: picked windows kept at their places on screen, and all displays
// laid out side by side as cards on a blurred desktop picture. Pure functions; the results are
// ARGB32_Premultiplied in sRGB.
class ScreenStitching
{
public:
    ScreenStitching() = delete;

    struct Stitched
    {
        QImage image;
        double scale = 1;
    };
    // One image of all shots at the largest shot scale, each window body where it stands relative to
    // the others, later shots over earlier ones, transparent between them. None for no shots or when
    // the bitmap cannot be made.
    static std::optional<Stitched> stitchWindowShots(const QList<WindowShot> &shots);

    // The screens as rounded, shadowed cards of one height, left to right in list order, on the
    // blurred desktop picture or a dark plain colour. None for no images, a zero height or no bitmap.
    static std::optional<QImage> composeScreens(const QList<QImage> &screens,
                                                const std::optional<QImage> &desktopPicture);

    // The picture brought down to about a quarter of the canvas's longer side (never enlarged) and
    // blurred with its edges extended; the composer scales it up again. None without a picture.
    static std::optional<QImage> blurredBackdrop(const std::optional<QImage> &desktopPicture,
                                                 double canvasWidth, double canvasHeight);

    // The colour behind the cards when there is no desktop picture.
    static QColor plainBackdropColor() { return QColor::fromRgbF(0.11f, 0.11f, 0.13f); }
};

} // namespace quillo
