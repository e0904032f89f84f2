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
        m_confirmed = m_requested = m_value;
        m_state = read.error.isEmpty()
                      ? UploadSecretState{true, {}}
                      : UploadSecretState{
                            false, tr("Your keyring couldn't be read (%1), so nothing saved there is shown.")
                                       .arg(read.error)};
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
    m_state = {m_value == m_confirmed, {}};
    emit changed();
}

QFuture<QString> KeyringSecret::store()
{
    if (!m_ready || m_value == m_requested)
        return m_lastWrite;
    m_requested = m_value;
    m_lastWrite = m_secrets.write(m_account, m_value);
    m_lastWrite.then(this, [this, value = m_value](const QString &error) {
        if (error.isEmpty()) {
            m_confirmed = value;
        } else if (m_requested == value) {
            // Asked again at the next store.
            m_requested = m_confirmed;
        }
        // A newer value is on its way or waits for its store: its own state stands.
        if (value != m_value)
            return;
        m_state = error.isEmpty() ? UploadSecretState{true, {}}
                                  : UploadSecretState{false, tr("Your keyring didn't save this (%1). It is "
                                                                "used until Quillo quits, then it is gone.")
                                                                 .arg(error)};
        emit changed();
    });
    return m_lastWrite;
}

} // namespace quillo
