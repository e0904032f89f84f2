// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

class LoginItemBackend;

// Carries the user's wish to start at login to the system.
class LoginItem
{
public:
    LoginItem() = delete;

    // Registers when wanted and not enabled, unregisters when not wanted and enabled (only an enabled item is
    // removed); a refusal is logged as "Quillo: login item update failed: <reason>" and nothing else happens.
    static void update(LoginItemBackend &backend, bool wanted);
    static bool isEnabled(const LoginItemBackend &backend);
};

} // namespace quillo
