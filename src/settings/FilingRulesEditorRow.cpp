// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FilingRulesEditorRow.h"

#include "settings/SettingControls.h"
#include "settings/SettingsText.h"
#include "ui/GhostButtonStyle.h"
#include "ui/IconButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>

namespace quillo {

namespace {

StyledButton *iconButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new StyledButton(std::make_unique<IconButtonStyle>(22, false), QString(), parent);
    button->setSymbol(symbol);
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

} // namespace

FilingRulesEditorRow::FilingRulesEditorRow(const FilingRule &rule, QWidget *parent)
    : QWidget(parent), m_rule(rule)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    m_enabled = new QCheckBox(this);
    m_enabled->setAccessibleName(tr("Rule enabled"));
    row->addWidget(m_enabled);
    m_field = new HPopup(
        SettingControls::enumOptions<FilingRule::Field>(), QVariant::fromValue(rule.field),
        [](const QVariant &v) { return enumLabel(v.value<FilingRule::Field>()); }, 110, this);
    m_field->setAccessibleName(tr("Attribute"));
    row->addWidget(m_field);
    row->addWidget(new SettingsText(tr("contains"), Theme::captionFont(), &Theme::textSecondary, this));
    m_contains = new QLineEdit(this);
    m_contains->setPlaceholderText(tr("Xcode"));
    m_contains->setAccessibleName(tr("Text"));
    m_contains->setFixedWidth(110);
    row->addWidget(m_contains);
    row->addWidget(new SettingsText(QStringLiteral("→"), Theme::bodyFont(), &Theme::textSecondary, this));
    m_folder = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), QString(), this);
    m_folder->setAccessibleName(tr("Folder"));
    m_folder->setMaximumWidth(150);
    row->addWidget(m_folder);
    row->addStretch(1);
    m_up = iconButton(QStringLiteral("arrow.up"), tr("Move rule up"), this);
    row->addWidget(m_up);
    m_delete = iconButton(QStringLiteral("minus.circle"), tr("Delete rule"), this);
    row->addWidget(m_delete);
    show(rule);

    connect(m_enabled, &QCheckBox::clicked, this, [this](bool on) {
        FilingRule edited = m_rule;
        edited.enabled = on;
        emit this->edited(edited);
    });
    connect(m_field, &HPopup::selectionChanged, this, [this](const QVariant &field) {
        FilingRule edited = m_rule;
        edited.field = field.value<FilingRule::Field>();
        emit this->edited(edited);
    });
    connect(m_contains, &QLineEdit::textEdited, this, [this](const QString &text) {
        FilingRule edited = m_rule;
        edited.contains = text;
        emit this->edited(edited);
    });
    connect(m_folder, &StyledButton::clicked, this, &FilingRulesEditorRow::chooseFolderRequested);
    connect(m_up, &StyledButton::clicked, this, &FilingRulesEditorRow::moveUpRequested);
    connect(m_delete, &StyledButton::clicked, this, &FilingRulesEditorRow::deleteRequested);
}

void FilingRulesEditorRow::setRule(const FilingRule &rule)
{
    m_rule = rule;
    show(rule);
}

void FilingRulesEditorRow::show(const FilingRule &rule)
{
    m_enabled->setChecked(rule.enabled);
    m_field->setSelection(QVariant::fromValue(rule.field));
    // Setting the same text again would move the cursor of someone typing.
    if (m_contains->text() != rule.contains)
        m_contains->setText(rule.contains);
    const QString label = folderLabel(rule.folder);
    m_folder->setText(m_folder->fontMetrics().elidedText(label, Qt::ElideLeft, 150 - 20));
    m_folder->setToolTip(rule.folder);
}

QString FilingRulesEditorRow::folderLabel(const QString &folder)
{
    if (folder.isEmpty())
        return tr("Choose folder…");
    const QString home = QDir::homePath();
    if (folder == home || folder.startsWith(home + u'/'))
        return u'~' + folder.mid(home.size());
    return folder;
}

} // namespace quillo
