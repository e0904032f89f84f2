// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundPanelSwitches.h"

#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/PanelLabel.h"
#include "ui/HToggle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillo {

namespace {
std::function<void(BackgroundPresetData &, bool)> setField(bool BackgroundPresetData::*field)
{
    return [field](BackgroundPresetData &r, bool on) { r.*field = on; };
}
} // namespace

QList<BackgroundPanelSwitches::Row> BackgroundPanelSwitches::rows()
{
    return {
        {tr("Match background to screenshot"), QString(), &BackgroundPresetData::matchBackground,
         // Matching picks among the gradients, so turning it on shows a gradient.
         [](BackgroundPresetData &r, bool on) {
             r.matchBackground = on;
             if (on)
                 r.source = BackgroundPresetData::Source::gradient;
         }},
        {tr("Auto Balance"),
         tr("Evens out the space around the content; nudges to the optical center on a fixed aspect."),
         &BackgroundPresetData::autoBalance, setField(&BackgroundPresetData::autoBalance)},
        {tr("Screenshot shadow"), QString(), &BackgroundPresetData::shotShadow,
         setField(&BackgroundPresetData::shotShadow)},
        {tr("Round corners"), QString(), &BackgroundPresetData::shotRound,
         setField(&BackgroundPresetData::shotRound)},
    };
}

BackgroundPanelSwitches::BackgroundPanelSwitches(BackgroundRecipeEditor &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_rows(rows())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const Row &row : std::as_const(m_rows))
        column->addWidget(makeRow(row));
    connect(&m_editor, &BackgroundRecipeEditor::recipeChanged, this, &BackgroundPanelSwitches::refresh);
    refresh();
}

QWidget *BackgroundPanelSwitches::makeRow(const Row &row)
{
    auto *widget = new QWidget(this);
    auto *line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 6, 0, 6);
    auto *label = new QVBoxLayout;
    label->setSpacing(2);
    label->addWidget(new PanelLabel(row.title, 13, QFont::Normal, PanelLabel::Tone::primary, widget));
    if (!row.help.isEmpty()) {
        auto *help = new PanelLabel(row.help, 11, QFont::Normal, PanelLabel::Tone::secondary, widget);
        help->setWordWrap(true);
        label->addWidget(help);
    }
    line->addLayout(label, 1);
    auto *toggle = new HToggle(QString(), widget);
    toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    toggle->setAccessibleName(row.title);
    // With a second line the switch stays level with the title.
    line->addWidget(toggle, 0, row.help.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop);
    const int index = int(m_switches.size());
    connect(toggle, &HToggle::clicked, this, [this, index](bool on) { setSwitch(index, on); });
    m_switches.append(toggle);
    return widget;
}

void BackgroundPanelSwitches::setSwitch(int row, bool on)
{
    const Row &r = m_rows.at(row);
    m_editor.apply(r.title, [&r, on](BackgroundPresetData &recipe) { r.mutation(recipe, on); });
    // An unchanged recipe sends no change: the switch still shows the recipe.
    refresh();
}

void BackgroundPanelSwitches::refresh()
{
    const BackgroundPresetData &recipe = m_editor.recipe();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QSignalBlocker quiet(m_switches[i]);
        m_switches[i]->setChecked(recipe.*m_rows[i].field);
    }
}

} // namespace quillo
