// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowHandle.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace quillo {

// XCB replies and errors are malloc'd by libxcb and must be freed with free().
struct XcbFree
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// The handles this backend hands out carry the X window id.
inline WindowHandle windowHandle(xcb_window_t window)
{
    return WindowHandle(window);
}
inline xcb_window_t xcbWindow(WindowHandle handle)
{
    return xcb_window_t(handle.value());
}

// The X connection our backends talk through (Qt's own, when the application runs on xcb), with the
// small property and geometry helpers they share. Every reply is checked; a failed request answers none.
class XcbConnection
{
public:
    // Does not own the connection.
    explicit XcbConnection(xcb_connection_t *connection);
    // Qt's connection; none when the application does not run on the xcb platform.
    static std::unique_ptr<XcbConnection> fromApplication();

    xcb_connection_t *get() const { return m_connection; }
    xcb_screen_t *screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    QRect rootRect() const { return QRect(0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels); }

    xcb_atom_t atom(const char *name);

    struct Property
    {
        QByteArray bytes;
        xcb_atom_t type = XCB_ATOM_NONE;
        int format = 8; // bits per item
        QList<quint32> cardinals() const;
        QString text(xcb_atom_t utf8) const; // UTF8_STRING, else Latin-1
    };

    // Each query exists for many windows at once, answered in one round trip (a window list reads a
    // dozen properties of every client), and for one window. A missing window or property gives none
    // (an empty list, an empty text).
    QList<std::optional<Property>> properties(const QList<xcb_window_t> &windows, xcb_atom_t property,
                                              xcb_atom_t type = XCB_ATOM_ANY);
    std::optional<Property> property(xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type = XCB_ATOM_ANY);
    QList<QList<quint32>> cardinals(const QList<xcb_window_t> &windows, xcb_atom_t property,
                                    xcb_atom_t type = XCB_ATOM_ANY);
    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type = XCB_ATOM_ANY);
    std::optional<quint32> cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type = XCB_ATOM_ANY);
    QList<QString> texts(const QList<xcb_window_t> &windows, xcb_atom_t property);
    QString text(xcb_window_t window, xcb_atom_t property);

    // Outer rectangle (border included) in the parent's space.
    QList<std::optional<QRect>> geometries(const QList<xcb_window_t> &windows);
    std::optional<QRect> geometry(xcb_window_t window, int *depth = nullptr);
    // Mapped with all its ancestors, and able to show pixels.
    QList<bool> viewable(const QList<xcb_window_t> &windows);
    bool isViewable(xcb_window_t window);
    // The child of the root window that holds the window (the window manager's frame, or itself).
    QList<std::optional<xcb_window_t>> toplevels(const QList<xcb_window_t> &windows);
    std::optional<xcb_window_t> toplevel(xcb_window_t window);

    // The same queries in two steps, so that other requests travel in the same round trip: ask, send
    // whatever else, then read the answer (every cookie must be read once).
    xcb_query_tree_cookie_t askChildren(xcb_window_t window);
    QList<xcb_window_t> children(xcb_query_tree_cookie_t cookie);
    xcb_get_property_cookie_t askProperty(xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type = XCB_ATOM_ANY);
    std::optional<Property> property(xcb_get_property_cookie_t cookie);

private:
    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace quillo
