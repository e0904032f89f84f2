// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MenuLabelButton.h"

#include "core/PreferenceTypes.h"

#include <functional>

namespace quillo {

// The toolbar's pop-up of the three stroke sizes: a sample of the line weight and the size's letter as its
// label, one item per size ("M — 4 pt"). Choosing a size, the current one too, calls pick.
class StrokeMenu : public MenuLabelButton
{
    Q_OBJECT
public:
    // The sample is as wide as this and as high as the stroke, up to maxSampleHeight.
    static constexpr qreal sampleWidth = 14;
    static constexpr qreal maxSampleHeight = 5;

    StrokeMenu(StrokeSize stroke, std::function<void(StrokeSize)> pick, QWidget *parent = nullptr);

    // Shows size as the current one.
    void setStroke(StrokeSize size);

    static QString itemText(StrokeSize size);
    static qreal sampleHeight(StrokeSize size);
};

} // namespace quillo
