// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ColorMix.h"

#include "ui/Theme.h"

namespace quillo {

QColor mixFill(const QColor &from, const QColor &to, qreal t)
{
    QColor a = from;
    QColor b = to;
    if (a.alpha() == 0) {
        a = b;
        a.setAlpha(0);
    }
    if (b.alpha() == 0) {
        b = a;
        b.setAlpha(0);
    }
    return Theme::blend(a, std::clamp(t, 0.0, 1.0), b);
}

} // namespace quillo
