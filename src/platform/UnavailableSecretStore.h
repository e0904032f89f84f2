// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SecretStore.h"

namespace quillo {

// The keyring of a session that has none: every call answers an error, and nothing is kept anywhere else.
class UnavailableSecretStore final : public SecretStore
{
public:
    using SecretStore::SecretStore;

    QFuture<Read> read(const QString &) override
    {
        return QtFuture::makeReadyFuture(Read{std::nullopt, problem()});
    }
    QFuture<QString> write(const QString &, const QString &) override
    {
        return QtFuture::makeReadyFuture(problem());
    }

private:
    static QString problem() { return QStringLiteral("No keyring is available in this session."); }
};

} // namespace quillo
