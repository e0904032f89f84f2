// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FilingRule.h"
#include "settings/SettingsPageContext.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace quillo {

class CapturePreferences;
class FilingRulesEditorRow;

// The list of auto-filing rules, in the order they are checked: one row per rule (enabled, attribute,
// text, folder, move up, delete) and "Add rule". Every edit stores the whole list at once; text with
// control characters, or a chosen folder that is no absolute path of a folder, is refused with a message
// and changes nothing. The folder is checked only when it is chosen.
class FilingRulesEditor : public QWidget
{
    Q_OBJECT

public:
    explicit FilingRulesEditor(const SettingsPageContext &context, QWidget *parent = nullptr);

    QList<FilingRulesEditorRow *> rows() const { return m_rows; }
    QWidget *addButton() const { return m_add; }

    void addRule();
    void removeRule(const QUuid &id);
    void moveUp(const QUuid &id);
    // False (with a message) when the edited rule is refused.
    bool replaceRule(const FilingRule &rule);
    void chooseFolder(const QUuid &id);

    // Why a rule's text or a chosen folder cannot be stored, empty when it can.
    static QString textProblem(const QString &contains);
    static QString folderProblem(const QString &folder);

private:
    void refuse(const QString &message);
    void showRules();

    CapturePreferences &m_capture;
    ToastCenter &m_toast;
    SettingsShell &m_shell;
    QVBoxLayout *m_list;
    QWidget *m_add;
    QList<FilingRulesEditorRow *> m_rows;
};

} // namespace quillo
