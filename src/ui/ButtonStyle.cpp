// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ButtonStyle.h"

#include "ui/ColorMix.h"

namespace quillo {

QColor ButtonStyle::background(qreal hoverProgress, qreal pressProgress) const
{
    const Fills f = fills();
    return mixFill(mixFill(f.rest, f.hovered, hoverProgress), f.pressed, pressProgress);
}

qreal ButtonStyle::brightness(bool enabled, qreal hoverProgress, qreal pressProgress) const
{
    if (!enabled)
        return 0;
    return hoverBrightness() * hoverProgress * (1 - pressProgress);
}

} // namespace quillo
