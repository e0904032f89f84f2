// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UploadService.h"

#include <QFuture>
#include <QObject>
#include <QString>

namespace quillo {

class SecretStore;

// One upload secret (the S3 secret key, the custom header lines), read from the keyring once at start and
// kept in memory, so that the settings and each upload read it at once. set() changes it in memory; store()
// writes it to the keyring when it differs from what the keyring holds (the settings call it when an edit
// ends: a keyring that prompts would otherwise ask at every keystroke). Writes of one account reach the
// keyring in order. What the keyring made of the last read or write is kept, so that the settings never claim
// a secret is saved when it is not. Main thread only.
class KeyringSecret : public QObject
{
    Q_OBJECT

public:
    KeyringSecret(SecretStore &secrets, QString account, QObject *parent = nullptr);

    const QString &value() const { return m_value; }
    // The keyring answered the first read (or a value was set since).
    bool isReady() const { return m_ready; }
    UploadSecretState state() const { return m_state; }

    // Before the first read has answered, an empty value is ignored: it would remove a secret nobody has
    // seen yet.
    void set(const QString &value);
    // Writes the value unless the keyring holds it already or has it on its way; an empty value removes the
    // item. A failed write is tried again at the next store(). The answer is the keyring's to the write
    // that carries the value (one already on its way, or a finished one when there is nothing to write).
    QFuture<QString> store();

signals:
    void changed();

private:
    SecretStore &m_secrets;
    QString m_account;
    QString m_value;
    // What the keyring holds as far as it said, and what it was last asked to hold.
    QString m_confirmed;
    QString m_requested;
    UploadSecretState m_state;
    QFuture<QString> m_lastWrite = QtFuture::makeReadyFuture(QString());
    bool m_ready = false;
};

} // namespace quillo
