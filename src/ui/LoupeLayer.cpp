// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LoupeLayer.h"

#include "ui/ShadowLayer.h"
#include "ui/Theme.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>

namespace quillo {

namespace {

constexpr double square = 120;
constexpr double cell = 8;
const QList<ShadowLayer> &shadowLayers()
{
    static const QList<ShadowLayer> layers{ShadowLayer{6, 24, 0.35}};
    return layers;
}

double monotonicSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Grid lines every 8 points, one device pixel wide, drawn once per loupe.
QImage gridImage(double scale)
{
    const int n = int(square * scale);
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 1 / scale));
    for (double t = 0; t <= square; t += cell) {
        painter.drawLine(QPointF(t, 0), QPointF(t, square));
        painter.drawLine(QPointF(0, t), QPointF(square, t));
    }
    return image;
}

// The shadow is the same at every scale and place: drawn once rather than tinted anew for every pointer
// move. Its top-left corner lies room outside the loupe's.
QImage shadowImage(const QMargins &room)
{
    QImage image(int(square) + room.left() + room.right(), int(square) + room.top() + room.bottom(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(room.left(), room.top());
    paintStackedShadows(painter, QRectF(0, 0, square, square), 14, shadowLayers());
    return image;
}

// Every session makes its loupes anew; the images they draw are made once per process (main thread only).
QImage sharedShadow(const QMargins &room)
{
    static const QImage image = shadowImage(room);
    return image;
}

QImage sharedGrid(double scale)
{
    static std::map<double, QImage> grids; // one per display scale met
    auto found = grids.find(scale);
    if (found == grids.end())
        found = grids.emplace(scale, gridImage(scale)).first;
    return found->second;
}

} // namespace

QPointF LoupeLayer::origin(QPointF mouse, QSizeF view, double safeTop, bool touch)
{
    if (touch) {
        const double x = std::min(std::max(mouse.x() - 60, 4.0), view.width() - 124);
        const double y = mouse.y() - 220 < safeTop + 4 ? mouse.y() + 70 : mouse.y() - 220;
        return {x, y};
    }
    const double x = mouse.x() + 140 > view.width() - 4 ? mouse.x() - 140 : mouse.x() + 20;
    const double y = mouse.y() + 170 > view.height() - 4 ? mouse.y() - 170 : mouse.y() + 20;
    return {x, std::max(y, safeTop + 4)};
}

LoupeLayer::LoupeLayer(std::function<double()> clock)
    : m_clock(clock ? std::move(clock) : monotonicSeconds), m_shadowRoom(shadowMargins(shadowLayers())),
      m_shadow(sharedShadow(m_shadowRoom))
{
}

void LoupeLayer::configure(double scale)
{
    m_grid = sharedGrid(scale);
}

void LoupeLayer::update(const QImage &still, QPointF pointer, double scale)
{
    const int px = int(std::floor(pointer.x() * scale));
    const int py = int(std::floor(pointer.y() * scale));
    const int half = patchSide / 2;
    m_patch = cropPadded(still, QRect(px - half, py - half, patchSide, patchSide));
    if (still.isNull())
        return;
    const QColor color =
        still.pixelColor(std::clamp(px, 0, still.width() - 1), std::clamp(py, 0, still.height() - 1));
    m_currentHex = QStringLiteral("#%1").arg(Theme::hexFromColor(color), 6, 16, QLatin1Char('0')).toUpper();
    if (m_clock() >= m_copiedUntil)
        m_plate = *m_currentHex;
}

bool LoupeLayer::copyColor()
{
    if (m_hidden || !m_currentHex)
        return false;
    QGuiApplication::clipboard()->setText(*m_currentHex);
    m_copiedUntil = m_clock() + copiedSeconds;
    m_plate = QCoreApplication::translate("LoupeLayer", "Copied");
    return true;
}

QImage LoupeLayer::cropPadded(const QImage &image, const QRect &rect)
{
    if (image.rect().contains(rect))
        return image.copy(rect);
    QImage padded(rect.size(), QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::black);
    const QRect inside = rect.intersected(image.rect());
    if (!inside.isEmpty()) {
        QPainter painter(&padded);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(inside.topLeft() - rect.topLeft(), image, inside);
    }
    return padded;
}

void LoupeLayer::paint(QPainter &painter, QPointF origin) const
{
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF squareRect(0, 0, square, square);
    painter.drawImage(QPointF(-m_shadowRoom.left(), -m_shadowRoom.top()), m_shadow);
    QPainterPath clip;
    clip.addRoundedRect(squareRect, 14, 14);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.fillRect(squareRect, Qt::black);
    // Hard pixel edges: each still pixel becomes one 8-point cell.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!m_patch.isNull())
        painter.drawImage(squareRect, m_patch);
    if (!m_grid.isNull())
        painter.drawImage(squareRect, m_grid);
    painter.restore();
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.85f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(squareRect.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
    const QRectF centre(56, 56, cell, cell);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.6f), 2.5));
    painter.drawRect(centre);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRect(centre);

    const QRectF plate(18, 128, 84, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(16, 14, 22, int(0.86 * 255)));
    painter.drawRoundedRect(plate, 7, 7);
    painter.setPen(Qt::white);
    painter.setFont(Theme::monoSmallFont());
    painter.drawText(plate, Qt::AlignCenter, m_plate);
    painter.restore();
}

} // namespace quillo
