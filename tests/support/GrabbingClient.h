// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quillo::test {

// Another program on the same X server that holds the keyboard or the pointer (a grab on the root window)
// until told to let go, as a program with an open menu or a remote desktop viewer does.
class GrabbingClient
{
public:
    GrabbingClient() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect) {}

    bool grabKeyboard()
    {
        xcb_connection_t *c = m_connection.get();
        return granted(xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr));
    }
    bool grabPointer()
    {
        xcb_connection_t *c = m_connection.get();
        return granted(xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
            nullptr));
    }
    void letGo()
    {
        xcb_ungrab_keyboard(m_connection.get(), XCB_CURRENT_TIME);
        xcb_ungrab_pointer(m_connection.get(), XCB_CURRENT_TIME);
        // A round trip: the grabs are gone on the server when this returns.
        std::free(
            xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

private:
    xcb_window_t root() const
    {
        return xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root;
    }
    template <typename Reply> static bool granted(Reply *reply)
    {
        const bool success = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return success;
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
};

} // namespace quillo::test
