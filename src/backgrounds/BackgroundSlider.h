// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"

#include <QList>
#include <QString>

namespace quillo {

// One numeric field of a recipe as the background panel offers it: its range, the values a drag writes
// and the text shown beside it. A stored value beyond the range is kept and shown as it is.
struct BackgroundSlider
{
    QString label; // translated; also names the undo step ("Background Padding")
    double BackgroundPresetData::*field = nullptr;
    double minimum = 0;
    double maximum = 1;
    bool wholeNumbers = true; // false: a fraction shown as a percentage

    // Padding, Corners, Shadow and Inset, top to bottom.
    static QList<BackgroundSlider> all();

    // What a drag writes for a slider position: rounded, halves away from zero, unless fractional.
    double liveValue(double sliderValue) const;
    // The whole-number part ("12" for 12.7) or the rounded percentage ("35%"); a dash for a value that no
    // whole number can show (not finite, beyond 64 bits).
    QString valueText(double stored) const;
    double value(const BackgroundPresetData &recipe) const { return recipe.*field; }
};

} // namespace quillo
