// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LoginItem.h"

#include "core/Logging.h"
#include "platform/LoginItemBackend.h"

namespace quillo {

bool LoginItem::isEnabled(const LoginItemBackend &backend)
{
    return backend.status() == LoginItemBackend::Status::enabled;
}

void LoginItem::update(LoginItemBackend &backend, bool wanted)
{
    if (wanted == isEnabled(backend))
        return;
    QString error;
    const bool done = wanted ? backend.registerItem(&error) : backend.unregisterItem(&error);
    if (!done)
        qCWarning(lcShell).noquote() << QStringLiteral("Quillo: login item update failed: ") + error;
}

} // namespace quillo
