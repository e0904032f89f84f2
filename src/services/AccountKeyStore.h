// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace quillo {

class SecretStore;

// The user's key for the maker's services, held in memory after one read from the keyring at start. The
// key itself is handed only to requests; the settings show whether one is stored. Main thread only.
class AccountKeyStore : public QObject
{
    Q_OBJECT

public:
    // Starts the read; changed() follows when the keyring has answered.
    explicit AccountKeyStore(SecretStore &secrets, QObject *parent = nullptr);

    bool hasKey() const { return m_key.has_value(); }
    const std::optional<QString> &key() const { return m_key; }
    // The keyring answered the first read.
    bool isReady() const { return m_ready; }
    // The keyring's complaint of the last read or write; empty once it answered.
    const QString &problem() const { return m_problem; }

    // Stores the key (an empty one removes it); the answer is the error text, empty on success. The key in
    // memory changes only when the keyring took the new one.
    QFuture<QString> save(const QString &key);

signals:
    void changed();

private:
    void setState(std::optional<QString> key, bool ready, QString problem);

    SecretStore &m_secrets;
    std::optional<QString> m_key;
    bool m_ready = false;
    QString m_problem;
};

} // namespace quillo
