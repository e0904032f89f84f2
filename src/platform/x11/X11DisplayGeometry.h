// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>

namespace quillo {

// Where Qt's displays lie in the X root window's pixels, and back. The one place that knows how Qt's
// global coordinates (points) relate to root pixels; every X11 backend that addresses a display or
// reports a window frame goes through it.
class X11DisplayGeometry
{
public:
    struct Display
    {
        QString name; // Qt's screen name (the monitor's)
        QRectF frame; // points, Qt's global coordinates
        double scale = 1;
    };

    X11DisplayGeometry() = delete;

    // Qt's screens now (main thread).
    static QList<Display> current();
    static std::optional<Display> find(const QList<Display> &displays, const QString &name);

    // The display's rectangle in root pixels. Qt keeps a scaled screen's top-left corner at its position
    // in root pixels and divides only its size, so the origin is never multiplied.
    static QRect rootPixels(const Display &display);
    // The display whose root rectangle holds the centre of pixels; none off every display.
    static std::optional<Display> displayAt(const QRect &pixels, const QList<Display> &displays);
    // Root pixels as points, by the scale of the display that holds their centre; pixels off every
    // display count as points (scale 1), as X11 does without scaling.
    static QRectF toPoints(const QRect &pixels, const QList<Display> &displays);
};

} // namespace quillo
