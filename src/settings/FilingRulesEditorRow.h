// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FilingRule.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace quillo {

class HPopup;
class StyledButton;

// One rule of the filing-rules editor. It shows a rule and reports the user's edits; the editor stores them.
class FilingRulesEditorRow : public QWidget
{
    Q_OBJECT

public:
    explicit FilingRulesEditorRow(const FilingRule &rule, QWidget *parent = nullptr);

    const FilingRule &rule() const { return m_rule; }
    // Shows rule (same id) without disturbing what the user is typing.
    void setRule(const FilingRule &rule);

    QCheckBox *enabledBox() const { return m_enabled; }
    HPopup *fieldPopup() const { return m_field; }
    QLineEdit *textField() const { return m_contains; }
    StyledButton *folderButton() const { return m_folder; }
    StyledButton *moveUpButton() const { return m_up; }
    StyledButton *deleteButton() const { return m_delete; }

    // "~/Pictures/Work" for a folder under the home folder, "Choose folder…" for none.
    static QString folderLabel(const QString &folder);

signals:
    void edited(const FilingRule &rule);
    void chooseFolderRequested();
    void moveUpRequested();
    void deleteRequested();

private:
    void show(const FilingRule &rule);

    FilingRule m_rule;
    QCheckBox *m_enabled;
    HPopup *m_field;
    QLineEdit *m_contains;
    StyledButton *m_folder;
    StyledButton *m_up;
    StyledButton *m_delete;
};

} // namespace quillo
