// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundPanelPresets.h"

#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/BackgroundSlider.h"
#include "backgrounds/FlowChips.h"
#include "backgrounds/PanelLabel.h"
#include "core/BackgroundPreferences.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/ToastCenter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillo {

namespace {
QVariantList presetNames(const QList<BackgroundPresetData> &presets)
{
    // Chips need distinct names; a hand-edited list may repeat one, and the first of them is applied.
    QVariantList names;
    for (const BackgroundPresetData &preset : presets) {
        if (!names.contains(preset.name))
            names.append(preset.name);
    }
    return names;
}
} // namespace

BackgroundPanelPresets::BackgroundPanelPresets(BackgroundRecipeEditor &editor, BackgroundPreferences &prefs,
                                               ToastCenter &toasts, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_prefs(prefs), m_toasts(toasts)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_title = new PanelLabel(tr("Presets"), 13, QFont::Normal, PanelLabel::Tone::primary, this);
    column->addWidget(m_title);
    m_chips = new FlowChips(
        {}, QVariant(), [](const QVariant &item) { return item.toString(); }, this);
    connect(m_chips, &FlowChips::picked, this,
            [this](const QVariant &item) { applyPreset(item.toString()); });
    column->addWidget(m_chips);

    m_namingRow = new QWidget(this);
    auto *naming = new QHBoxLayout(m_namingRow);
    naming->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit(m_namingRow);
    m_name->setPlaceholderText(tr("Preset name"));
    connect(m_name, &QLineEdit::returnPressed, this, &BackgroundPanelPresets::savePreset);
    auto *save = new StyledButton(std::make_unique<GradientButtonStyle>(8, 26, 10), tr("Save"), m_namingRow);
    connect(save, &StyledButton::clicked, this, &BackgroundPanelPresets::savePreset);
    naming->addWidget(m_name, 1);
    naming->addWidget(save);
    m_namingRow->hide();
    column->addWidget(m_namingRow);

    auto *buttons = new QHBoxLayout;
    auto *reset = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Reset"), this);
    connect(reset, &StyledButton::clicked, this, &BackgroundPanelPresets::resetBackground);
    auto *saveAs = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Save preset"), this);
    connect(saveAs, &StyledButton::clicked, this, &BackgroundPanelPresets::toggleNaming);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(saveAs);
    column->addLayout(buttons);

    connect(&m_editor, &BackgroundRecipeEditor::recipeChanged, this, &BackgroundPanelPresets::refresh);
    connect(&m_prefs, &BackgroundPreferences::savedBackgroundPresetsChanged, this,
            &BackgroundPanelPresets::refresh);
    refresh();
}

QString BackgroundPanelPresets::trimmedName(const QString &name)
{
    const auto blank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype start = 0, end = name.size();
    while (start < end && blank(name[start]))
        ++start;
    while (end > start && blank(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

void BackgroundPanelPresets::applyPreset(const QString &name)
{
    const QList<BackgroundPresetData> presets = m_prefs.savedBackgroundPresets();
    const auto found = std::find_if(presets.cbegin(), presets.cend(),
                                    [&name](const BackgroundPresetData &p) { return p.name == name; });
    if (found == presets.cend())
        return;
    // A stored preset may hold values no slider offers (an edited settings file): kept, bounded when drawn.
    BackgroundPresetData applied = *found;
    applied.enabled = true;
    m_editor.apply(tr("Apply Preset"), [&applied](BackgroundPresetData &r) { r = applied; });
}

void BackgroundPanelPresets::savePreset()
{
    const QString name = trimmedName(m_name->text());
    if (name.isEmpty())
        return;
    BackgroundPresetData record = m_editor.recipe();
    record.name = name;
    QList<BackgroundPresetData> presets = m_prefs.savedBackgroundPresets();
    presets.removeIf([&name](const BackgroundPresetData &p) { return p.name == name; });
    presets.append(record);
    m_prefs.setSavedBackgroundPresets(presets);
    m_editor.apply(tr("Name Preset"), [&name](BackgroundPresetData &r) { r.name = name; });
    startAfresh();
    m_toasts.show(tr("Preset saved"));
}

void BackgroundPanelPresets::resetBackground()
{
    m_editor.apply(tr("Reset Background"), [](BackgroundPresetData &r) { r = BackgroundPresetData{}; });
}

void BackgroundPanelPresets::toggleNaming()
{
    m_naming = !m_naming;
    m_namingRow->setVisible(m_naming);
    if (m_naming)
        m_name->setFocus();
}

void BackgroundPanelPresets::startAfresh()
{
    m_naming = false;
    m_namingRow->hide();
    m_name->clear();
}

void BackgroundPanelPresets::refresh()
{
    const QVariantList names = presetNames(m_prefs.savedBackgroundPresets());
    m_title->setVisible(!names.isEmpty());
    m_chips->setVisible(!names.isEmpty());
    m_chips->setItems(names);
    m_chips->setSelected(m_editor.recipe().name);
}

} // namespace quillo
