// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"

#include <QWidget>

namespace quillo {

class BackgroundRecipeEditor;
class FlowChips;

// Picks the shape of the composed canvas; the choice shown follows the recipe.
class CanvasAspectPicker : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasAspectPicker(BackgroundRecipeEditor &editor, QWidget *parent = nullptr);

    FlowChips *chips() const { return m_chips; }
    void pickAspect(AspectPreset aspect);

private:
    BackgroundRecipeEditor &m_editor;
    FlowChips *m_chips;
};

} // namespace quillo
