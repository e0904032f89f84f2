// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AccountKeyStore.h"

#include "platform/SecretStore.h"

#include <utility>

namespace quillo {

AccountKeyStore::AccountKeyStore(SecretStore &secrets, QObject *parent) : QObject(parent), m_secrets(secrets)
{
    read();
}

void AccountKeyStore::read()
{
    m_reading = true;
    m_secrets.read(SecretStore::accountKeyAccount.toString())
        .then(this, [this](const SecretStore::Read &read) {
            m_reading = false;
            // A key saved meanwhile is newer than what the keyring held.
            if (!m_ready)
                setState(read.value, read.error.isEmpty(), read.error);
            for (const auto &waiting : std::exchange(m_waiting, {})) {
                waiting->addResult(m_key);
                waiting->finish();
            }
        });
}

QFuture<std::optional<QString>> AccountKeyStore::currentKey()
{
    if (m_ready)
        return QtFuture::makeReadyFuture(m_key);
    auto waiting = std::make_shared<QPromise<std::optional<QString>>>();
    waiting->start();
    m_waiting.push_back(waiting);
    if (!m_reading)
        read();
    return waiting->future();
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
