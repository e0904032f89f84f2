// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSizeF>

namespace quillo {

// One shadow layer's whole mask (alpha only), blurred at full size: a rounded shape of size at
// (2 radius, 2 radius), with 2 radius of room on every side. paintStackedShadows() draws the same from a
// small mask stretched between its corners.
QImage shadowMask(QSizeF size, qreal cornerRadius, qreal radius);

} // namespace quillo
