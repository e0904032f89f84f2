// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundPanelAlignment.h"

#include "backgrounds/AlignmentSwatch.h"
#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/PanelLabel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>

namespace quillo {

BackgroundPanelAlignment::BackgroundPanelAlignment(BackgroundRecipeEditor &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new PanelLabel(QCoreApplication::translate("BackgroundPanel", "Alignment"), 13), 0,
                   Qt::AlignTop);
    row->addStretch(1);
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    for (int value = 0; value < 9; ++value) {
        auto *cell = new AlignmentSwatch(value, this);
        connect(cell, &AlignmentSwatch::clicked, this, [this, value] { pickAlignment(value); });
        grid->addWidget(cell, value / 3, value % 3, Qt::AlignCenter);
        m_cells.append(cell);
    }
    row->addLayout(grid);
    connect(&m_editor, &BackgroundRecipeEditor::recipeChanged, this, &BackgroundPanelAlignment::refresh);
    refresh();
}

void BackgroundPanelAlignment::pickAlignment(int value)
{
    m_editor.apply(QCoreApplication::translate("BackgroundPanel", "Alignment"),
                   [value](BackgroundPresetData &r) { r.alignment = value; });
}

void BackgroundPanelAlignment::refresh()
{
    // A stored place outside 0...8 marks no cell.
    for (AlignmentSwatch *cell : std::as_const(m_cells))
        cell->setSelected(cell->value() == m_editor.recipe().alignment);
}

} // namespace quillo
