// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

#include <xcb/xcb.h>

#include <array>

namespace quillo {

// A user's pointer and keyboard through XTest, on a connection of its own: what the server does with real
// input (raw events to observers, the pointer moved) happens with these.
class XTestInput
{
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput &) = delete;
    XTestInput &operator=(const XTestInput &) = delete;

    bool isUsable() const { return m_usable; }
    void moveTo(QPoint root);
    void click(QPoint root);
    // One wheel notch where the pointer is: up (away from the user) or down.
    void wheel(bool up);
    // Presses and releases the key that types the lowercase letter (a to z); false where no key does.
    bool type(char letter);

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    bool m_usable = false;
    std::array<xcb_keycode_t, 26> m_letters{}; // looked up once, so a press is one request
};

} // namespace quillo
