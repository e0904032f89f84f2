// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSize>

namespace quillo {

// Screen sizes measured: Full HD, 4K and 5K.
inline const QList<QSize> &benchSizes()
{
    static const QList<QSize> sizes = {{1920, 1080}, {3840, 2160}, {5120, 2880}};
    return sizes;
}

inline QSize largestBenchSize()
{
    return benchSizes().last();
}

} // namespace quillo
