// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CustomConfig.h"
#include "settings/SettingsGroup.h"

#include <memory>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace quillo {

class KeyringNotes;
class SettingsText;
class UploadService;

// The Cloud page's custom endpoint: every field saved on each change; the header lines go to the keyring once
// their edit ends (the focus leaves, the page or window goes away), with what the keyring made of them below.
// Stored header lines stay masked until the user asks to edit them, and are masked again when the page is
// hidden. The page warns when the address would carry them in clear text to another machine.
class CustomEndpointGroup : public SettingsGroup
{
    Q_OBJECT

public:
    enum class Field { url, fieldName, responsePath };

    explicit CustomEndpointGroup(UploadService &uploads, QWidget *parent = nullptr);
    ~CustomEndpointGroup() override;

    QLineEdit *field(Field field) const;
    QPlainTextEdit *headersEditor() const { return m_headers; }
    QAbstractButton *editHeadersButton() const { return m_editHeaders; }
    bool headersRevealed() const { return m_revealed; }
    // The clear-text warning; empty while none applies.
    QString warning() const;

    // Shows (masked) the header lines once the keyring has answered, unless the user has typed some; and
    // what the keyring did with them.
    void takeStoredHeaders();
    // What the keyring did with the header lines: a failure, or that it holds them; empty before it answered.
    QString keyringStatus() const;

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addField(Field field, const QString &label, const QString &value, const QString &placeholder,
                  QString CustomConfig::*member);
    QWidget *makeHeadersControl();
    void showHeaders();
    void reveal();
    void showKeyringState();
    void save();

    UploadService &m_uploads;
    CustomConfig m_config;
    QList<QLineEdit *> m_fields;
    QPlainTextEdit *m_headers = nullptr;
    QAbstractButton *m_editHeaders = nullptr;
    SettingsText *m_warning = nullptr;
    std::unique_ptr<KeyringNotes> m_keyring;
    bool m_revealed = false;
    bool m_headersEdited = false;
    bool m_showing = false;
};

} // namespace quillo
