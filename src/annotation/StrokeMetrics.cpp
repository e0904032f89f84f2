// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/StrokeMetrics.h"

namespace quillo {

StrokeMetrics StrokeMetrics::of(StrokeSize size)
{
    switch (size) {
    case StrokeSize::s:
        return {2, 13, 14, 4, 2, 11.5, 14, 1.5, 7};
    case StrokeSize::m:
        break;
    case StrokeSize::l:
        return {7, 18, 21.5, 6.5, 7, 15.25, 24, 3.5, 12};
    }
    return {4, 15, 17, 5, 4, 13, 18, 2, 9};
}

} // namespace quillo
