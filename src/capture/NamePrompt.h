// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace quillo {

// The save's modal prompt "Name this capture": a text field holding the proposed name, "Save" (the
// default button) and "Use Default". It blocks the rest of the application while it is open, without
// blocking the event loop.
class NamePrompt : public QDialog
{
    Q_OBJECT

public:
    explicit NamePrompt(const QString &proposedName, QWidget *parent = nullptr);

    // Opens a prompt (deleted when closed); the future gives the entered name, or none for "Use Default",
    // closing the prompt or an empty entry.
    static QFuture<std::optional<QString>> ask(const QString &proposedName);

    // The field's text without leading and trailing spaces and tabs, when "Save" ended the prompt and
    // something is left; else none.
    std::optional<QString> answer() const;

    // The file name an entered name stands for: cleaned like an expanded name pattern ("/" -> "-", then
    // ":" -> "."), followed by "." and the extension. Tokens are not expanded and no "@2x" is added.
    static QString fileNameFor(const QString &enteredName, const QString &extension);

    QLineEdit *nameField() const { return m_field; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *useDefaultButton() const { return m_useDefault; }

private:
    QLineEdit *m_field = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_useDefault = nullptr;
};

} // namespace quillo
