// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/KeyringSecret.h"

#include "platform/SecretStore.h"

namespace quillo {

KeyringSecret::KeyringSecret(SecretStore &secrets, QString account, QObject *parent)
    : QObject(parent), m_secrets(secrets), m_account(std::move(account))
{
    m_secrets.read(m_account).then(this, [this](const SecretStore::Read &read) {
        // A value set meanwhile is newer than what the keyring held.
        if (m_ready)
            return;
        m_ready = true;
        m_value = read.value.value_or(QString());
        emit changed();
    });
}

void KeyringSecret::set(const QString &value)
{
    if (value == m_value && m_ready)
        return;
    if (!m_ready && value.isEmpty())
        return;
    m_ready = true;
    m_value = value;
    m_secrets.write(m_account, value);
    emit changed();
}

} // namespace quillo
