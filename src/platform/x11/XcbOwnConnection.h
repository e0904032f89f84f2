// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <memory>

namespace quillo {

// A connection to the X display of our own, apart from Qt's, for what must not mix with Qt's event
// handling (key grabs, raw key events), and the root window of its default screen.
struct XcbOwnConnection
{
    struct Deleter
    {
        void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
    };
    using Pointer = std::unique_ptr<xcb_connection_t, Deleter>;

    Pointer connection;           // set even when the connection failed: it still has to be disconnected
    xcb_window_t root = XCB_NONE; // none unless the connection works and names a screen

    // displayName empty: $DISPLAY.
    static XcbOwnConnection open(const QByteArray &displayName);
};

} // namespace quillo
