// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11DisplayGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace quillo {

QList<X11DisplayGeometry::Display> X11DisplayGeometry::current()
{
    QList<Display> displays;
    for (const QScreen *screen : QGuiApplication::screens())
        displays.append({screen->name(), QRectF(screen->geometry()), screen->devicePixelRatio()});
    return displays;
}

std::optional<X11DisplayGeometry::Display> X11DisplayGeometry::find(const QList<Display> &displays,
                                                                    const QString &name)
{
    for (const Display &display : displays) {
        if (display.name == name)
            return display;
    }
    return std::nullopt;
}

QRect X11DisplayGeometry::rootPixels(const Display &display)
{
    const QPoint origin(int(std::lround(display.frame.x())), int(std::lround(display.frame.y())));
    return QRect(origin, QSize(int(std::lround(display.frame.width() * display.scale)),
                               int(std::lround(display.frame.height() * display.scale))));
}

std::optional<X11DisplayGeometry::Display> X11DisplayGeometry::displayAt(const QRect &pixels,
                                                                         const QList<Display> &displays)
{
    const QPoint centre = pixels.center();
    for (const Display &display : displays) {
        if (rootPixels(display).contains(centre))
            return display;
    }
    return std::nullopt;
}

QRectF X11DisplayGeometry::toPoints(const QRect &pixels, const QList<Display> &displays)
{
    const auto display = displayAt(pixels, displays);
    if (!display || !(display->scale > 0))
        return QRectF(pixels);
    const QRect area = rootPixels(*display);
    return QRectF(display->frame.topLeft() + QPointF(pixels.topLeft() - area.topLeft()) / display->scale,
                  QSizeF(pixels.size()) / display->scale);
}

} // namespace quillo
