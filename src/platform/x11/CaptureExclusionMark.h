// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quillo {

// Our own windows that must never appear in a capture (HUD panels, the selection overlay) carry this
// window property; the screen grabber and the window list leave such windows out. Header-only so that
// the HUD backend can mark its panels without linking the capture backend.
struct CaptureExclusionMark
{
    static constexpr const char *propertyName = "_QUILLO_CAPTURE_EXCLUDED";

    static void set(xcb_connection_t *c, xcb_window_t window, bool excluded)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(propertyName)), propertyName), nullptr);
        if (!reply)
            return;
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        if (excluded) {
            const uint32_t one = 1;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32, 1, &one);
        } else {
            xcb_delete_property(c, window, atom);
        }
        xcb_flush(c);
    }
};

} // namespace quillo
