// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace quillo {

// What the session says about the two permissions the application needs. On X11 every client may read the
// screen and post input, so both are always granted; a portal backend reports real, changing states.
class PermissionBackend
{
public:
    enum class Permission { screenRecording, accessibility };

    virtual ~PermissionBackend() = default;

    // The current state; never shows a prompt.
    virtual bool isGranted(Permission permission) const = 0;
    // Asks the system for the permission; the system may show its own prompt (usually only the first time).
    virtual void request(Permission permission) = 0;
    // The address of the settings page where the user switches the permission on; none where there is none.
    virtual std::optional<QString> settingsPage(Permission permission) const = 0;
    // Why the session cannot grant the permission at all, whatever the user does (none when it can): the
    // permission step shows it in place of a Grant button that could never work.
    virtual std::optional<QString> unavailableReason(Permission) const { return std::nullopt; }
};

} // namespace quillo
