// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SecretStore.h"

#include <QHash>
#include <QList>

#include <functional>

namespace quillo {

// Secrets in the Secret Service (gnome-keyring, KWallet's bridge) through QtKeychain, with no fallback to
// a file: without a service every call answers an error.
class KeychainSecretStore final : public SecretStore
{
    Q_OBJECT

public:
    using SecretStore::SecretStore;

    QFuture<Read> read(const QString &account) override;
    QFuture<QString> write(const QString &account, const QString &value) override;

private:
    // A job takes the function that starts the next job for its account once it has answered.
    using Job = std::function<void(std::function<void()> done)>;
    void enqueue(const QString &account, Job job);
    void startNext(const QString &account);

    QHash<QString, QList<Job>> m_queues;
    QHash<QString, bool> m_busy;
};

} // namespace quillo
