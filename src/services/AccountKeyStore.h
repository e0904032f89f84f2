// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillo {

class SecretStore;

// The user's key for the maker's services, held in memory after one read from the keyring at start and
// shared by every service that sends it, so that a key saved in the settings counts for the next request of
// each. The key itself is handed only to requests; the settings show whether one is stored. Main thread only.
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

    // The key for a request: at once once the keyring has answered, else when it answers. A read that
    // failed (a keyring still locked at start) is tried again here, so a keyring that works later counts.
    // None without a key or without a keyring.
    QFuture<std::optional<QString>> currentKey();

signals:
    void changed();

private:
    void read();
    void setState(std::optional<QString> key, bool ready, QString problem);

    SecretStore &m_secrets;
    std::optional<QString> m_key;
    bool m_ready = false;
    QString m_problem;
    bool m_reading = false;
    std::vector<std::shared_ptr<QPromise<std::optional<QString>>>> m_waiting;
};

} // namespace quillo
