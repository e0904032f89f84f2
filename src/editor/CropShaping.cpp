// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CropShaping.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillo {

namespace {

constexpr double snapDistance = 12;
constexpr double smallestSide = 4;

QRectF spanning(QPointF a, QPointF b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSizeF(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

} // namespace

std::optional<double> CropShaping::ratio(const QString &label)
{
    static const std::array<std::pair<const char *, double>, 5> table = {{
        {"1:1", 1.0},
        {"4:3", 4.0 / 3.0},
        {"16:9", 16.0 / 9.0},
        {"3:2", 1.5},
        {"9:16", 0.5625},
    }};
    for (const auto &[name, value] : table) {
        if (label == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

QRectF CropShaping::recut(const QRectF &rect, double ratio)
{
    double w = rect.width();
    double h = w / ratio;
    if (h > rect.height()) {
        h = rect.height();
        w = h * ratio;
    }
    QRectF result(0, 0, w, h);
    result.moveCenter(rect.center());
    return result;
}

QPointF CropShaping::anchorOpposite(const QRectF &r, int corner)
{
    switch (corner) {
    case 0:
        return r.bottomRight();
    case 1:
        return r.bottomLeft();
    case 2:
        return r.topLeft();
    default:
        return r.topRight();
    }
}

QRectF CropShaping::snapped(QRectF r, QSizeF image)
{
    if (r.left() <= snapDistance)
        r.setLeft(0);
    if (r.top() <= snapDistance)
        r.setTop(0);
    if (image.width() - r.right() <= snapDistance)
        r.setRight(image.width());
    if (image.height() - r.bottom() <= snapDistance)
        r.setBottom(image.height());
    return r;
}

QRectF CropShaping::withRatio(const Step &step, QRectF candidate)
{
    const QPointF a = step.anchor;
    const bool rightward = step.pointer.x() >= a.x();
    const bool downward = step.pointer.y() >= a.y();
    const double roomW = rightward ? step.image.width() - a.x() : a.x();
    const double roomH = downward ? step.image.height() - a.y() : a.y();
    double w = std::min(candidate.width(), roomW);
    double h = std::min(candidate.height(), roomH);
    const double r = *step.ratio;
    const bool tooWide = h < 1 ? w > r : w / h > r;
    if (tooWide)
        w = h * r;
    else
        h = w / r;
    return {QPointF(rightward ? a.x() : a.x() - w, downward ? a.y() : a.y() - h), QSizeF(w, h)};
}

std::optional<QRectF> CropShaping::dragStep(const Step &step)
{
    QRectF candidate;
    if (step.gesture == Gesture::move) {
        candidate = step.start.translated(step.pointer - step.pressedAt);
        candidate.moveLeft(std::min(step.image.width() - candidate.width(), std::max(candidate.x(), 0.0)));
        candidate.moveTop(std::min(step.image.height() - candidate.height(), std::max(candidate.y(), 0.0)));
    } else {
        candidate = spanning(step.anchor, step.pointer);
    }
    if (step.gesture == Gesture::move || !step.ratio)
        candidate = step.snap ? snapped(candidate, step.image) : candidate;
    else
        candidate = withRatio(step, candidate);
    const QRectF result = candidate.intersected(QRectF(QPointF(), step.image));
    if (result.isEmpty() || result.width() < smallestSide || result.height() < smallestSide)
        return std::nullopt;
    return result;
}

} // namespace quillo
