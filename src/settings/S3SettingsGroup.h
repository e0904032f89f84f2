// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/S3Config.h"
#include "settings/SettingsGroup.h"

#include <memory>

class QLineEdit;

namespace quillo {

class HToggle;
class KeyringNotes;
class SettingsText;
class UploadService;

// The Cloud page's S3-compatible storage: every field saved on each change, except the secret key, which goes
// to the keyring once its edit ends (the focus leaves, Return, the page or window goes away): a keyring that
// prompts would otherwise ask at every keystroke. Below the field, what the keyring made of it. The fields
// are read from the uploader once, when the group is made.
class S3SettingsGroup : public SettingsGroup
{
    Q_OBJECT

public:
    enum class Field { endpoint, region, bucket, accessKey, secretKey, prefix, publicBaseURL };

    explicit S3SettingsGroup(UploadService &uploads, QWidget *parent = nullptr);
    ~S3SettingsGroup() override;

    QLineEdit *field(Field field) const;
    HToggle *pathStyleToggle() const { return m_pathStyle; }
    HToggle *publicReadToggle() const { return m_publicRead; }
    // Why the prefix cannot be used; empty while it can.
    QString prefixProblem() const;

    // Shows the secret key once the keyring has answered, unless the user has typed one meanwhile; and what
    // the keyring did with it.
    void takeStoredSecret();
    // What the keyring did with the secret key: a failure, or that it holds it; empty before it answered.
    QString keyringStatus() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void addField(Field field, const QString &label, const QString &value, const QString &placeholder,
                  QString S3Config::*member);
    void addSecretField();
    void showKeyringState();
    void save();

    UploadService &m_uploads;
    S3Config m_config;
    QList<QLineEdit *> m_fields;
    HToggle *m_pathStyle = nullptr;
    HToggle *m_publicRead = nullptr;
    SettingsText *m_prefixProblem = nullptr;
    std::unique_ptr<KeyringNotes> m_keyring;
    bool m_secretEdited = false;
};

} // namespace quillo
