// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace quillo {

// The pixel magnifier beside the pointer: the 15 x 15 pixels of the display's still around the pointer's
// pixel, each an 8-point cell of a 120-point square, under a pixel grid and a mark on the centre pixel,
// with the centre pixel's colour code on a plate below. C copies that code; the plate then says "Copied"
// for 0.9 s. Pixels always come from the still, never from the live screen. Main thread only.
class LoupeLayer
{
public:
    static constexpr int patchSide = 15;
    static constexpr double copiedSeconds = 0.9;
    // The square and its plate, in points.
    static constexpr QSizeF size{120, 150};

    // Top-left corner of the loupe beside the pointer (above the finger in touch mode). Everything in the
    // view's points, origin at its top-left corner; safeTop is the top inset nothing may cover.
    static QPointF origin(QPointF mouse, QSizeF view, double safeTop, bool touch);

    // clock: seconds on a monotonic clock (the tests inject theirs).
    explicit LoupeLayer(std::function<double()> clock = {});

    // Once, for the display's pixels per point.
    void configure(double scale);
    // pointer in view points; scale the still's pixels per point.
    void update(const QImage &still, QPointF pointer, double scale);
    // Puts the colour code on the clipboard; false (nothing copied) while hidden or without a colour.
    bool copyColor();

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    const std::optional<QString> &currentHex() const { return m_currentHex; }
    QString plateText() const { return m_plate; }
    const QImage &patch() const { return m_patch; }

    // Draws the loupe with its top-left corner at origin.
    void paint(QPainter &painter, QPointF origin) const;

    // The rect of image, in pixels, with black where it lies outside the image.
    static QImage cropPadded(const QImage &image, const QRect &rect);

private:
    std::function<double()> m_clock;
    bool m_hidden = true;
    QImage m_patch;
    QImage m_grid;
    QMargins m_shadowRoom;
    QImage m_shadow;
    std::optional<QString> m_currentHex;
    QString m_plate;
    double m_copiedUntil = 0;
};

} // namespace quillo
