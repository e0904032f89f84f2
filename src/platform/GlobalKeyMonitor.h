// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace quillo {

// Notices Escape pressed anywhere on the desktop, without taking the key from the application that has the
// focus. Only whether a press was Escape is ever looked at: no other key is read, kept or logged. One watch
// at a time; a new watch replaces the last. Main thread only.
class GlobalKeyMonitor
{
public:
    virtual ~GlobalKeyMonitor() = default;

    // pressed runs on the main thread for each press of Escape until stopWatching(). False when the session
    // will not let us observe keys; nothing is watched then.
    virtual bool watchEscape(std::function<void()> pressed) = 0;
    virtual void stopWatching() = 0;
};

} // namespace quillo
