// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillo {

class BackgroundRecipeEditor;
class HToggle;

// Four switches over Boolean fields of the recipe, each change one undo step named after its title.
class BackgroundPanelSwitches : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString title; // translated; also the undo step's name
        QString help;  // a second line under the title, or empty
        bool BackgroundPresetData::*field;
        // What turning the switch to a value does to a recipe.
        std::function<void(BackgroundPresetData &, bool)> mutation;
    };
    static QList<Row> rows();

    explicit BackgroundPanelSwitches(BackgroundRecipeEditor &editor, QWidget *parent = nullptr);

    QList<HToggle *> switches() const { return m_switches; }
    void setSwitch(int row, bool on);

private:
    QWidget *makeRow(const Row &row);
    void refresh();

    BackgroundRecipeEditor &m_editor;
    QList<Row> m_rows;
    QList<HToggle *> m_switches;
};

} // namespace quillo
