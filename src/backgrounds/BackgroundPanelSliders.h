// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/BackgroundSlider.h"

#include <QList>
#include <QWidget>

namespace quillo {

class BackgroundRecipeEditor;
class HSlider;
class PanelLabel;

// Padding, Corners, Shadow and Inset: each drag changes the recipe live and becomes one undo step when the
// knob is let go; the value text beside each label follows the recipe.
class BackgroundPanelSliders : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundPanelSliders(BackgroundRecipeEditor &editor, QWidget *parent = nullptr);

    QList<HSlider *> sliders() const { return m_sliders; }
    QList<PanelLabel *> valueTexts() const { return m_values; }

private:
    void refresh();

    BackgroundRecipeEditor &m_editor;
    QList<BackgroundSlider> m_rows;
    QList<HSlider *> m_sliders;
    QList<PanelLabel *> m_values;
};

} // namespace quillo
