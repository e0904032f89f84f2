// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SecretStore.h"

#include <QHash>

namespace quillo::test {

// A keyring in memory that answers at once; it can be told to refuse writes or to have no service at all.
class MemorySecretStore final : public SecretStore
{
public:
    using SecretStore::SecretStore;

    QFuture<Read> read(const QString &account) override
    {
        ++reads;
        if (!problem.isEmpty())
            return QtFuture::makeReadyFuture(Read{std::nullopt, problem});
        return QtFuture::makeReadyFuture(
            Read{secrets.contains(account) ? std::optional(secrets.value(account)) : std::nullopt, {}});
    }
    QFuture<QString> write(const QString &account, const QString &value) override
    {
        if (!problem.isEmpty())
            return QtFuture::makeReadyFuture(problem);
        if (!refuseWrites.isEmpty())
            return QtFuture::makeReadyFuture(refuseWrites);
        if (value.isEmpty())
            secrets.remove(account);
        else
            secrets.insert(account, value);
        return QtFuture::makeReadyFuture(QString());
    }

    QHash<QString, QString> secrets;
    QString problem;      // set: no keyring; every call answers this
    QString refuseWrites; // set: writes fail with this and change nothing
    int reads = 0;
};

} // namespace quillo::test
