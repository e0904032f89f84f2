// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace quillo {

class SecretStore;

// One upload secret (the S3 secret key, the custom header lines), read from the keyring once at start and
// kept in memory, so that the settings and each upload read it at once. set() changes it in memory at once
// and writes it behind; writes of one account reach the keyring in order. Main thread only.
class KeyringSecret : public QObject
{
    Q_OBJECT

public:
    KeyringSecret(SecretStore &secrets, QString account, QObject *parent = nullptr);

    const QString &value() const { return m_value; }
    // The keyring answered the first read (or a value was set since).
    bool isReady() const { return m_ready; }

    // An empty value removes the item. Before the first read has answered, an empty value is ignored: it
    // would remove a secret nobody has seen yet.
    void set(const QString &value);

signals:
    void changed();

private:
    SecretStore &m_secrets;
    QString m_account;
    QString m_value;
    bool m_ready = false;
};

} // namespace quillo
