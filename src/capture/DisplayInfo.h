// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QRectF>
#include <QScreen>

namespace quillo {

// One attached display, in Qt's global coordinate system (points, origin at the top-left of the
// virtual desktop, y down).
struct DisplayInfo
{
    quint32 id = 0; // stable identifier of the display (never 0)
    QPointer<QScreen> screen;
    QRectF frame;     // the screen's geometry in points
    double scale = 1; // pixels per point
    QString name;     // the platform's name of the display (Qt's screen name); grabs address it

    // Snaps the edges (not the size) of a rectangle in points to this display's pixel grid, so two
    // selections sharing an edge in points still share it in pixels; at least one pixel each way.
    QRectF pixelAligned(const QRectF &rect) const { return pixelAligned(rect, scale); }
    static QRectF pixelAligned(const QRectF &rect, double scale);

    // Identity is id, frame and scale; screen and name take no part (the id derives from the name).
    bool operator==(const DisplayInfo &other) const;
};

} // namespace quillo
