// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbOwnConnection.h"

namespace quillo {

XcbOwnConnection XcbOwnConnection::open(const QByteArray &displayName)
{
    XcbOwnConnection own;
    int screenNumber = 0;
    // xcb_connect never answers null; a failed connection still has to be disconnected.
    own.connection.reset(
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber));
    if (xcb_connection_has_error(own.connection.get()))
        return own;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(own.connection.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem)
        own.root = screens.data->root;
    return own;
}

} // namespace quillo
