// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace quillo {

// The geometry of cropping on the canvas, in image points: aspect labels, re-cutting a rectangle to an
// aspect, and what one drag step makes of the crop rectangle. Pure functions.
class CropShaping
{
public:
    CropShaping() = delete;

    enum class Gesture { corner, move, draw };

    // Width / height of "1:1", "4:3", "16:9", "3:2" and "9:16"; none for "Free" and anything else.
    static std::optional<double> ratio(const QString &label);
    // rect cut to ratio around its centre, as wide as it is or, when that is too tall, as tall.
    static QRectF recut(const QRectF &rect, double ratio);
    // The corner opposite corner index (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left).
    static QPointF anchorOpposite(const QRectF &rect, int corner);

    struct Step
    {
        Gesture gesture;
        QRectF start;      // the crop rectangle when the gesture began
        QPointF anchor;    // corner and draw: the fixed point (already clamped for draw)
        QPointF pressedAt; // move: the press point
        QPointF pointer;
        QSizeF image;
        std::optional<double> ratio;
        bool snap = true;
    };
    // The new crop rectangle, or none when the step would leave it under 4 x 4 points or outside the image.
    static std::optional<QRectF> dragStep(const Step &step);

private:
    static QRectF snapped(QRectF rect, QSizeF image);
    static QRectF withRatio(const Step &step, QRectF candidate);
};

} // namespace quillo
