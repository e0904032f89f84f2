// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace quillo {

// Cross-fades two fills by t (0...1). A fully transparent end takes the other end's hue, so a
// fill fading in from clear does not pass through grey.
QColor mixFill(const QColor &from, const QColor &to, qreal t);

} // namespace quillo
