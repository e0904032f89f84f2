// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AccountKeyStore.h"

#include "platform/SecretStore.h"

namespace quillo {

AccountKeyStore::AccountKeyStore(SecretStore &secrets, QObject *parent) : QObject(parent), m_secrets(secrets)
{
    m_secrets.read(SecretStore::accountKeyAccount.toString())
        .then(this, [this](const SecretStore::Read &read) {
            const bool answered = read.error.isEmpty();
            setState(read.value, answered, read.error);
        });
}

QFuture<QString> AccountKeyStore::save(const QString &key)
{
    return m_secrets.write(SecretStore::accountKeyAccount.toString(), key)
        .then(this, [this, key](const QString &error) {
            if (error.isEmpty())
                setState(key.isEmpty() ? std::nullopt : std::optional<QString>(key), true, {});
            return error;
        });
}

void AccountKeyStore::setState(std::optional<QString> key, bool ready, QString problem)
{
    if (m_key == key && m_ready == ready && m_problem == problem)
        return;
    m_key = std::move(key);
    m_ready = ready;
    m_problem = std::move(problem);
    emit changed();
}

} // namespace quillo
