// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/BlurMode.h"
#include "annotation/LensShape.h"
#include "annotation/TextPreset.h"
#include "annotation/Tool.h"
#include "core/PreferenceTypes.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillo {

// One drawn object, in image points (origin at the image's top-left, y down; may lie outside the
// image). Every annotation carries every field; a tool ignores the fields it does not use.
struct Annotation
{
    QUuid id = QUuid::createUuid();
    Tool tool = Tool::rect;
    // One corner of a box, the first end of a line, the top-left of a text label, a counter's centre.
    QPointF start;
    QPointF end;
    // Arrow: the curve handle; magnify: the centre of the magnified source. Absent means the default.
    std::optional<QPointF> control;
    // The freehand path of a pencil stroke, in drawing order.
    QList<QPointF> points;
    quint32 color = 0;
    StrokeSize stroke = StrokeSize::m;
    ArrowStyle arrowStyle = ArrowStyle::standard;
    QString text;
    TextPreset textPreset = TextPreset::bold;
    BlurMode blurMode = BlurMode::smooth;
    double zoom = 2;
    LensShape lensShape = LensShape::circle;
    std::optional<QUuid> imageID;
    // Noise seed of pixelate and secure blur; never 0.
    quint64 seed = randomSeed();

    // A fresh annotation: new id, random seed, every other field at its default.
    static Annotation make(Tool tool, QPointF start, QPointF end, quint32 color, StrokeSize stroke);
    // Uniform in 1 ... 2^64 - 1.
    static quint64 randomSeed();

    // The handle a curved arrow uses when control is absent: the midpoint pushed a quarter of the
    // segment's length to the right of the direction start -> end (y down).
    QPointF defaultControl() const;
    // Moves start, end, control (when present) and every point of the path.
    void offset(double dx, double dy);

    // Exact: every field, floating point compared bit for bit (QPointF's own == is fuzzy).
    bool operator==(const Annotation &other) const;
};

} // namespace quillo
