// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowRegistry.h"

namespace quillo {

WindowRegistry::WindowRegistry(QObject *parent) : QObject(parent) {}

void WindowRegistry::noteWindowOpened(const void *window)
{
    m_open.insert(window);
    setPolicy(ActivationPolicy::regular);
}

void WindowRegistry::noteWindowClosed(const void *window)
{
    m_open.remove(window);
    if (m_open.isEmpty())
        setPolicy(ActivationPolicy::accessory);
}

void WindowRegistry::setPolicy(ActivationPolicy policy)
{
    if (m_policy == policy)
        return;
    m_policy = policy;
    emit activationPolicyChanged();
}

} // namespace quillo
