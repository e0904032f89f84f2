// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundPanelSliders.h"

#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/PanelLabel.h"
#include "ui/HSlider.h"
#include "ui/Theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillo {

BackgroundPanelSliders::BackgroundPanelSliders(BackgroundRecipeEditor &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_rows(BackgroundSlider::all())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const BackgroundSlider row = m_rows[i];
        auto *block = new QVBoxLayout;
        block->setSpacing(4);
        auto *heading = new QHBoxLayout;
        heading->addWidget(new PanelLabel(row.label, 13, QFont::Normal, PanelLabel::Tone::primary, this));
        heading->addStretch(1);
        auto *value = new PanelLabel(QString(), 11.5, QFont::Medium, PanelLabel::Tone::secondary, this);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(Theme::systemFont(11.5).pointSizeF());
        mono.setWeight(QFont::Medium);
        value->setFont(mono);
        heading->addWidget(value);
        block->addLayout(heading);
        auto *slider = new HSlider(row.value(editor.recipe()), row.minimum, row.maximum);
        slider->setParent(this);
        slider->setAccessibleName(row.label);
        connect(slider, &HSlider::valueChanged, this, [this, row](double position) {
            const double written = row.liveValue(position);
            m_editor.setLive([row, written](BackgroundPresetData &r) { r.*row.field = written; });
        });
        const bool refits = row.field == &BackgroundPresetData::padding;
        connect(slider, &HSlider::editingEnded, this,
                [this, row, refits] { m_editor.commitSlider(row.label, refits); });
        block->addWidget(slider);
        column->addLayout(block);
        m_sliders.append(slider);
        m_values.append(value);
    }
    connect(&m_editor, &BackgroundRecipeEditor::recipeChanged, this, &BackgroundPanelSliders::refresh);
    refresh();
}

void BackgroundPanelSliders::refresh()
{
    const BackgroundPresetData &recipe = m_editor.recipe();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const double value = m_rows[i].value(recipe);
        // Knobs of whole-number rows move in whole steps: they show what was written.
        if (m_sliders[i]->value() != value)
            m_sliders[i]->setValue(value);
        m_values[i]->setText(m_rows[i].valueText(value));
    }
}

} // namespace quillo
