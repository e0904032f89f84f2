// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

namespace quillo {

class AlignmentSwatch;
class BackgroundRecipeEditor;

// "Alignment" and a 3 x 3 grid of cells, one per place of the content on the canvas (row x 3 + column).
class BackgroundPanelAlignment : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundPanelAlignment(BackgroundRecipeEditor &editor, QWidget *parent = nullptr);

    QList<AlignmentSwatch *> cells() const { return m_cells; }
    void pickAlignment(int value);

private:
    void refresh();

    BackgroundRecipeEditor &m_editor;
    QList<AlignmentSwatch *> m_cells;
};

} // namespace quillo
