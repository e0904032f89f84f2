// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FilingRulesEditor.h"

#include "core/Preferences.h"
#include "settings/FilingRulesEditorRow.h"
#include "settings/SettingsShell.h"
#include "ui/GhostButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/ToastCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

namespace {

bool hasControlCharacters(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

FilingRulesEditor::FilingRulesEditor(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_capture(context.prefs.capture()), m_toast(context.toast), m_shell(context.shell)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(8);
    m_list = new QVBoxLayout;
    m_list->setSpacing(8);
    column->addLayout(m_list);
    auto *add = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Add rule"), this);
    add->setSymbol(QStringLiteral("plus"));
    add->setShowsTitleAndSymbol(true);
    connect(add, &StyledButton::clicked, this, &FilingRulesEditor::addRule);
    column->addWidget(add, 0, Qt::AlignLeft);
    m_add = add;

    showRules();
    connect(&m_capture, &CapturePreferences::filingRulesChanged, this, &FilingRulesEditor::showRules);
}

void FilingRulesEditor::addRule()
{
    m_capture.setFilingRules(m_capture.filingRules() << FilingRule{});
}

void FilingRulesEditor::removeRule(const QUuid &id)
{
    QList<FilingRule> rules = m_capture.filingRules();
    rules.removeIf([&id](const FilingRule &rule) { return rule.id == id; });
    m_capture.setFilingRules(rules);
}

void FilingRulesEditor::moveUp(const QUuid &id)
{
    QList<FilingRule> rules = m_capture.filingRules();
    const auto at =
        std::find_if(rules.begin(), rules.end(), [&id](const FilingRule &rule) { return rule.id == id; });
    if (at == rules.begin() || at == rules.end())
        return;
    std::iter_swap(at, at - 1);
    m_capture.setFilingRules(rules);
}

bool FilingRulesEditor::replaceRule(const FilingRule &rule)
{
    // The folder is not looked at here: a stored rule whose folder has gone must stay editable (the
    // pipeline makes the folder again when it files there), and typing must not touch the disk.
    const QString refused = textProblem(rule.contains);
    if (!refused.isEmpty()) {
        refuse(refused);
        return false;
    }
    QList<FilingRule> rules = m_capture.filingRules();
    for (FilingRule &stored : rules) {
        if (stored.id == rule.id)
            stored = rule;
    }
    m_capture.setFilingRules(rules);
    return true;
}

void FilingRulesEditor::chooseFolder(const QUuid &id)
{
    const QList<FilingRule> rules = m_capture.filingRules();
    const auto at =
        std::find_if(rules.begin(), rules.end(), [&id](const FilingRule &rule) { return rule.id == id; });
    if (at == rules.end())
        return;
    const std::optional<QString> folder =
        m_shell.chooseFolder(window(), at->folder.isEmpty() ? QDir::homePath() : at->folder);
    if (!folder)
        return;
    const QString refused = folderProblem(*folder);
    if (!refused.isEmpty()) {
        refuse(refused);
        return;
    }
    FilingRule edited = *at;
    edited.folder = *folder;
    replaceRule(edited);
}

void FilingRulesEditor::refuse(const QString &message)
{
    m_toast.show(message);
    showRules(); // back to the stored rule
}

QString FilingRulesEditor::textProblem(const QString &contains)
{
    if (hasControlCharacters(contains))
        return tr("A rule's text can't hold line breaks or other control characters.");
    return {};
}

QString FilingRulesEditor::folderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || info.isRelative() || !info.isDir())
        return tr("Choose an existing folder for the rule.");
    return {};
}

void FilingRulesEditor::showRules()
{
    const QList<FilingRule> rules = m_capture.filingRules();
    const bool sameRules = std::equal(
        rules.begin(), rules.end(), m_rows.begin(), m_rows.end(),
        [](const FilingRule &rule, const FilingRulesEditorRow *row) { return rule.id == row->rule().id; });
    if (sameRules) {
        for (qsizetype i = 0; i < rules.size(); ++i)
            m_rows[i]->setRule(rules[i]);
        return;
    }
    // Rules were added, removed or moved: the rows are made afresh. A row may be the sender of the
    // click that got here, so it goes once its signal is done.
    for (FilingRulesEditorRow *row : std::as_const(m_rows)) {
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    m_rows.clear();
    for (const FilingRule &rule : rules) {
        auto *row = new FilingRulesEditorRow(rule, this);
        const QUuid id = rule.id;
        connect(row, &FilingRulesEditorRow::edited, this, &FilingRulesEditor::replaceRule);
        connect(row, &FilingRulesEditorRow::chooseFolderRequested, this, [this, id] { chooseFolder(id); });
        connect(row, &FilingRulesEditorRow::moveUpRequested, this, [this, id] { moveUp(id); });
        connect(row, &FilingRulesEditorRow::deleteRequested, this, [this, id] { removeRule(id); });
        row->moveUpButton()->setEnabled(!m_rows.isEmpty());
        m_list->addWidget(row);
        m_rows << row;
    }
}

} // namespace quillo
