// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace quillo {

// One line as the recognition engine reports it. Rectangles are normalised to 0..1 of the whole image,
// origin at its top-left corner.
struct TextObservation
{
    QString text;
    QRectF box;
    // One rectangle per UTF-16 unit of text; empty for the blanks between words.
    QList<QRectF> unitBoxes;
    // The reader's confidence in the line, 0 to 100.
    float confidence = 100;

    // The union of the boxes of the units in [from, to); empty when none of them has a box.
    QRectF rangeBox(qsizetype from, qsizetype to) const;
};

} // namespace quillo
