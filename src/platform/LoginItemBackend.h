// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

// The system's record that starts the application when the user logs in. Only `enabled` counts as on.
class LoginItemBackend
{
public:
    enum class Status { enabled, notRegistered, requiresApproval, notFound };

    virtual ~LoginItemBackend() = default;

    virtual Status status() const = 0;
    // False with a user-readable reason in error when the system refused.
    virtual bool registerItem(QString *error) = 0;
    virtual bool unregisterItem(QString *error) = 0;
};

} // namespace quillo
