// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextObservation.h"

namespace quillo {

QRectF TextObservation::rangeBox(qsizetype from, qsizetype to) const
{
    QRectF box;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, unitBoxes.size()); ++i) {
        const QRectF &unit = unitBoxes.at(i);
        if (unit.isEmpty())
            continue;
        box = box.isEmpty() ? unit : box.united(unit);
    }
    return box;
}

} // namespace quillo
