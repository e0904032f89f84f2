// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QList>

#include <cmath>

namespace quillo {

// Ten annotations over a 5K document at scale 2 (2560 x 1440 points), one of each costly kind among them: a
// pixelate and a blur, a lens, text, arrow, rectangle, counter, pencil, measure and highlighter.
inline QList<Annotation> benchAnnotations()
{
    const auto make = [](Tool tool, QPointF start, QPointF end, quint32 color = 0xFF3B30) {
        return Annotation::make(tool, start, end, color, StrokeSize::m);
    };

    QList<Annotation> list;
    list.append(make(Tool::pixelate, {200, 200}, {700, 420}));
    list.append(make(Tool::blur, {900, 300}, {1400, 520}));
    list.append(make(Tool::highlighter, {200, 700}, {1100, 700}, 0xFFE45C));
    list.append(make(Tool::arrow, {1600, 900}, {1900, 600}));
    list.append(make(Tool::rect, {1500, 200}, {2100, 500}));
    Annotation text = make(Tool::text, {300, 1000}, {0, 0});
    text.text = QStringLiteral("Check this value before release");
    list.append(text);
    list.append(make(Tool::counter, {1450, 1000}, {0, 0}));
    Annotation pencil = make(Tool::pencil, {0, 0}, {0, 0}, 0xFF9500);
    for (int i = 0; i <= 80; ++i)
        pencil.points.append(QPointF(200 + 8.0 * i, 1200 + 20 * std::sin(i / 4.0)));
    list.append(pencil);
    list.append(make(Tool::measure, {1500, 1300}, {2300, 1300}));
    Annotation lens = make(Tool::magnify, {2000, 900}, {2300, 1200}, 0xFFFFFF);
    lens.control = QPointF(500, 300);
    list.append(lens);
    return list;
}

} // namespace quillo
