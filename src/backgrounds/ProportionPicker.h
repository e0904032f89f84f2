// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"

#include <QWidget>

namespace quillo {

class BackgroundRecipeEditor;
class FlowChips;

// Chips for the width-to-height proportion of the finished picture. The chip shown as chosen tracks the
// document's background settings, so an undo moves it back.
class ProportionPicker : public QWidget
{
    Q_OBJECT

public:
    explicit ProportionPicker(BackgroundRecipeEditor &editor, QWidget *parent = nullptr);

    FlowChips *chips() const { return m_chips; }
    void pickAspect(AspectPreset aspect);

private:
    BackgroundRecipeEditor &m_editor;
    FlowChips *m_chips;
};

} // namespace quillo
