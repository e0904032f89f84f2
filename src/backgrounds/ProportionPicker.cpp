// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/ProportionPicker.h"

#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/FlowChips.h"
#include "backgrounds/PanelLabel.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace quillo {

ProportionPicker::ProportionPicker(BackgroundRecipeEditor &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new PanelLabel(QCoreApplication::translate("BackgroundPanel", "Aspect ratio"), 13));
    m_chips = new FlowChips(
        FlowChips::enumItems<AspectPreset>(), int(editor.recipe().aspect),
        [](const QVariant &item) { return enumLabel(AspectPreset(item.toInt())); }, this);
    connect(m_chips, &FlowChips::picked, this,
            [this](const QVariant &item) { pickAspect(AspectPreset(item.toInt())); });
    column->addWidget(m_chips);
    connect(&m_editor, &BackgroundRecipeEditor::recipeChanged, this,
            [this] { m_chips->setSelected(int(m_editor.recipe().aspect)); });
}

void ProportionPicker::pickAspect(AspectPreset aspect)
{
    m_editor.apply(QCoreApplication::translate("BackgroundPanel", "Aspect"),
                   [aspect](BackgroundPresetData &r) { r.aspect = aspect; });
}

} // namespace quillo
