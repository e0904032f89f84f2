// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quillo {

// Our own windows that must never appear in a capture (HUD panels, the selection overlay) carry this
// window property; the screen grabber and the window list leave such windows out. Any client may set a
// property on any window, so the mark counts only on windows our connection created: another program
// cannot hide itself from our captures. Header-only so that the HUD backend can mark its panels without
// linking the capture backend.
struct CaptureExclusionMark
{
    static constexpr const char *propertyName = "_QUILLO_CAPTURE_EXCLUDED";

    // The server hands each client its own range of resource ids; no other client can create a window
    // in it.
    static bool createdBy(xcb_connection_t *c, xcb_window_t window)
    {
        const xcb_setup_t *setup = xcb_get_setup(c);
        return (window & ~setup->resource_id_mask) == setup->resource_id_base;
    }

    // Whether a window whose mark property reads value (0 when it has none) is left out.
    static bool honoured(xcb_connection_t *c, xcb_window_t window, uint32_t value)
    {
        return value == 1 && createdBy(c, window);
    }

    // The property's atom: a round trip to the server, which callers marking often keep.
    static xcb_atom_t atom(xcb_connection_t *c)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(propertyName)), propertyName), nullptr);
        if (!reply)
            return XCB_ATOM_NONE;
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    static void set(xcb_connection_t *c, xcb_window_t window, bool excluded)
    {
        set(c, window, excluded, atom(c));
    }

    static void set(xcb_connection_t *c, xcb_window_t window, bool excluded, xcb_atom_t atom)
    {
        if (atom == XCB_ATOM_NONE)
            return;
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
