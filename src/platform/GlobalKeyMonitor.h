// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace quillo {

// Notices Escape (and, when asked, Return) pressed anywhere on the desktop, without taking the key from the
// application that has the focus. Only whether a press was one of those is ever looked at: no other key is
// read, kept or logged. One watch at a time; a new watch replaces the last. Main thread only.
class GlobalKeyMonitor
{
public:
    enum class Key { escape, confirm }; // confirm: Return or keypad Enter

    virtual ~GlobalKeyMonitor() = default;

    // pressed runs on the main thread for each press of Escape until stopWatching(). False when the session
    // will not let us observe keys; nothing is watched then.
    virtual bool watchEscape(std::function<void()> pressed) = 0;
    // As watchEscape, for Escape, Return and keypad Enter.
    virtual bool watchEscapeAndConfirm(std::function<void(Key)> pressed) = 0;
    virtual void stopWatching() = 0;
};

} // namespace quillo
