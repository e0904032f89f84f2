// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace quillo {

// The desktop's accessibility switch (IsEnabled of org.a11y.Status on the session bus). Qt, Chromium and
// Electron programs show their controls to the accessibility bus only while it is on, so with it off a
// password field in one of them cannot be told from any other field. Blocking D-Bus calls: used only on
// the accessibility watcher's own thread.
class AccessibilitySwitch
{
public:
    static constexpr int callTimeoutMs = 1000; // the first call may start the accessibility bus

    // The switch's state; none when it cannot be read.
    static std::optional<bool> read();
    // False when the switch refused or is not there.
    static bool write(bool on);

    // Turns the switch on when it is off; true when this call turned it on.
    bool turnOn();
    // Turns the switch off again when turnOn had turned it on; true when it did.
    bool restore();
    bool turnedOn() const { return m_turnedOn; }

private:
    bool m_turnedOn = false;
};

} // namespace quillo
