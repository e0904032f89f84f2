// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/StillLayout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace quillo {

namespace {

constexpr double scaleTolerance = 1e-3;

void releaseImage(void *image)
{
    delete static_cast<QImage *>(image);
}

QSize pixelSize(const StillLayout::Display &display)
{
    return QSize(int(std::lround(display.points.width() * display.scale)),
                 int(std::lround(display.points.height() * display.scale)));
}

// The asked rectangle of a display image; beyond the display it is black, as on a screen with nothing there.
QImage within(const QImage &whole, const QRect &pixels)
{
    if (QRect(QPoint(0, 0), whole.size()).contains(pixels))
        return StillLayout::view(whole, pixels);
    QImage image(pixels.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), whole, pixels);
    return image;
}

} // namespace

StillLayout::StillLayout(QList<Display> displays) : m_displays(std::move(displays)) {}

StillLayout StillLayout::ofScreens()
{
    QList<Display> displays;
    for (QScreen *screen : QGuiApplication::screens())
        displays.append({screen->name(), screen->geometry(), screen->devicePixelRatio()});
    return StillLayout(std::move(displays));
}

const StillLayout::Display *StillLayout::find(const QString &name) const
{
    for (const Display &display : m_displays) {
        if (display.name == name)
            return &display;
    }
    return nullptr;
}

QRect StillLayout::bounds() const
{
    QRect united;
    for (const Display &display : m_displays)
        united = united.united(display.points);
    return united;
}

double StillLayout::largestScale() const
{
    double largest = 1.0;
    for (const Display &display : m_displays)
        largest = std::max(largest, display.scale);
    return largest;
}

QImage StillLayout::view(const QImage &image, const QRect &rect)
{
    const QRect inside = rect.intersected(QRect(QPoint(0, 0), image.size()));
    if (inside.isEmpty())
        return {};
    auto *owner = new QImage(image);
    const uchar *first = owner->constScanLine(inside.top()) + qsizetype(inside.left()) * (owner->depth() / 8);
    QImage part(first, inside.width(), inside.height(), owner->bytesPerLine(), owner->format(), releaseImage,
                owner);
    part.setDevicePixelRatio(image.devicePixelRatio());
    return part;
}

std::optional<QImage> StillLayout::cut(const QImage &still, const QString &name,
                                       const std::optional<QRect> &pixels) const
{
    const Display *display = find(name);
    const QRect layout = bounds();
    if (!display || still.isNull() || layout.isEmpty() || still.depth() < 8)
        return std::nullopt;
    // The still's own scale, from its size: the portal draws the layout at its largest scale.
    const double factor = double(still.width()) / layout.width();
    if (std::abs(still.height() - layout.height() * factor) > 1.0)
        return std::nullopt; // not a still of this layout
    const QRect source(int(std::lround((display->points.x() - layout.x()) * factor)),
                       int(std::lround((display->points.y() - layout.y()) * factor)),
                       int(std::lround(display->points.width() * factor)),
                       int(std::lround(display->points.height() * factor)));
    if (!QRect(QPoint(0, 0), still.size()).contains(source))
        return std::nullopt;
    const QSize size = pixelSize(*display);
    const QRect asked = pixels.value_or(QRect(QPoint(0, 0), size));
    if (std::abs(factor - display->scale) < scaleTolerance && source.size() == size)
        return within(view(still, source), asked);
    // A display of a smaller scale is drawn larger in the still: bring it back to its own pixels.
    const QImage whole = view(still, source).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return within(whole, asked);
}

} // namespace quillo
