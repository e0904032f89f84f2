// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/Annotation.h"

#include <QRandomGenerator>

#include <cmath>

namespace quillo {

namespace {

bool samePoint(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool samePoints(const QList<QPointF> &a, const QList<QPointF> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!samePoint(a[i], b[i]))
            return false;
    }
    return true;
}

bool sameControl(const std::optional<QPointF> &a, const std::optional<QPointF> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || samePoint(*a, *b);
}

} // namespace

Annotation Annotation::make(Tool tool, QPointF start, QPointF end, quint32 color, StrokeSize stroke)
{
    Annotation a;
    a.tool = tool;
    a.start = start;
    a.end = end;
    a.color = color;
    a.stroke = stroke;
    return a;
}

quint64 Annotation::randomSeed()
{
    quint64 seed = 0;
    while (seed == 0)
        seed = QRandomGenerator::global()->generate64();
    return seed;
}

QPointF Annotation::defaultControl() const
{
    const QPointF mid = (start + end) / 2;
    const QPointF d = end - start;
    if (std::hypot(d.x(), d.y()) <= 0)
        return mid;
    return {mid.x() - 0.25 * d.y(), mid.y() + 0.25 * d.x()};
}

void Annotation::offset(double dx, double dy)
{
    const QPointF delta(dx, dy);
    start += delta;
    end += delta;
    if (control)
        *control += delta;
    for (QPointF &p : points)
        p += delta;
}

bool Annotation::operator==(const Annotation &other) const
{
    return id == other.id && tool == other.tool && samePoint(start, other.start) &&
           samePoint(end, other.end) && sameControl(control, other.control) &&
           samePoints(points, other.points) && color == other.color && stroke == other.stroke &&
           arrowStyle == other.arrowStyle && text == other.text && textPreset == other.textPreset &&
           blurMode == other.blurMode && zoom == other.zoom && lensShape == other.lensShape &&
           imageID == other.imageID && seed == other.seed;
}

} // namespace quillo
