// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QUrl;

namespace quillo {

// Hands work to the desktop around the application: an address to the program the desktop opens it with,
// and a fresh start of this program.
class DesktopLauncher
{
public:
    virtual ~DesktopLauncher() = default;

    // False when nothing took the address.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a new instance of the program a second from now, so that this one has time to quit and give up
    // the single-instance socket; false when it could not be scheduled.
    virtual bool startNewInstance() = 0;
};

} // namespace quillo
