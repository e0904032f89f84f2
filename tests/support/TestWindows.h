// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/WaitUntil.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QRect>
#include <QThread>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace quillo::test {

// Windows of "another application": a second X connection whose windows are filled by the server with
// one solid colour, so their pixels are exact without any painting on our side.
class TestWindows
{
public:
    struct Spec
    {
        QRect rect;
        quint32 rgb = 0xff0000;
        bool managed = true; // false: override-redirect, placed exactly, no decorations
        std::string title = "Test window";
        std::string windowClass = std::string("quillo-test\0QuilloTest", 22); // instance, NUL, class
        const char *type = nullptr; // an _NET_WM_WINDOW_TYPE_* atom name
    };

    TestWindows()
        : m_connection(xcb_connect(nullptr, nullptr)),
          m_screen(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data)
    {
    }
    // Windows of our own application instead: made on its connection, which stays open.
    explicit TestWindows(xcb_connection_t *own)
        : m_connection(own), m_screen(xcb_setup_roots_iterator(xcb_get_setup(own)).data), m_borrowed(true)
    {
    }
    ~TestWindows()
    {
        for (xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
        if (!m_borrowed)
            xcb_disconnect(m_connection);
    }
    TestWindows(const TestWindows &) = delete;
    TestWindows &operator=(const TestWindows &) = delete;

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_screen->root; }

    xcb_window_t create(const Spec &spec)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const uint32_t values[] = {spec.rgb, spec.managed ? 0u : 1u};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, root(), int16_t(spec.rect.x()),
                          int16_t(spec.rect.y()), uint16_t(spec.rect.width()), uint16_t(spec.rect.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        setText(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, spec.title);
        setText(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), spec.title);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, uint32_t(spec.windowClass.size() + 1), spec.windowClass.c_str());
        // Program- and user-specified position, so that the window manager keeps our place.
        uint32_t hints[18] = {};
        hints[0] = 1 | 4;
        hints[1] = uint32_t(spec.rect.x());
        hints[2] = uint32_t(spec.rect.y());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        if (spec.type)
            setAtoms(window, "_NET_WM_WINDOW_TYPE", {spec.type});
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        m_windows.append(window);
        return window;
    }

    void setCardinal(xcb_window_t window, const char *property, quint32 value)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_CARDINAL,
                            32, 1, &value);
        xcb_flush(m_connection);
    }
    void setAtoms(xcb_window_t window, const char *property, const QList<const char *> &names)
    {
        QList<xcb_atom_t> atoms;
        for (const char *name : names)
            atoms.append(atom(name));
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.constData());
        xcb_flush(m_connection);
    }
    void unmap(xcb_window_t window)
    {
        xcb_unmap_window(m_connection, window);
        xcb_flush(m_connection);
    }
    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
        m_windows.removeAll(window);
    }
    void raise(xcb_window_t window)
    {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(m_connection);
    }
    // Where the window's top-left pixel lies on the root window.
    QPoint position(xcb_window_t window)
    {
        auto cookie = xcb_translate_coordinates(m_connection, window, root(), 0, 0);
        auto *reply = xcb_translate_coordinates_reply(m_connection, cookie, nullptr);
        const QPoint point = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
        std::free(reply);
        return point;
    }
    bool isViewable(xcb_window_t window)
    {
        auto *reply = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }
    // Whether the server keeps the window's contents off screen (Composite redirection): only then has
    // it a pixmap to name.
    bool keptOffScreen(xcb_window_t window)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        if (xcb_generic_error_t *error = xcb_request_check(
                m_connection, xcb_composite_name_window_pixmap_checked(m_connection, window, pixmap))) {
            std::free(error);
            return false;
        }
        xcb_free_pixmap(m_connection, pixmap);
        return true;
    }
    // A pixmap of one colour published as the root background, as wallpaper setters do.
    // The root background pixmap as desktops publish it: rgb everywhere, then each patch in its colour.
    void publishRootBackground(quint32 rgb, const QList<std::pair<QRect, quint32>> &patches = {})
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, m_screen->root_depth, pixmap, root(), m_screen->width_in_pixels,
                          m_screen->height_in_pixels);
        const xcb_gcontext_t gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, gc, pixmap, XCB_GC_FOREGROUND, &rgb);
        const xcb_rectangle_t all{0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels};
        xcb_poly_fill_rectangle(m_connection, pixmap, gc, 1, &all);
        for (const auto &[rect, colour] : patches) {
            xcb_change_gc(m_connection, gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t patch{int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                                        uint16_t(rect.height())};
            xcb_poly_fill_rectangle(m_connection, pixmap, gc, 1, &patch);
        }
        xcb_free_gc(m_connection, gc);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, root(), atom("_XROOTPMAP_ID"),
                            XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        xcb_flush(m_connection);
    }
    void withdrawRootBackground()
    {
        xcb_delete_property(m_connection, root(), atom("_XROOTPMAP_ID"));
        xcb_flush(m_connection);
    }
    // Where the window lies on the root window, in pixels.
    QRect rectOnRoot(xcb_window_t window)
    {
        auto *reply = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
        std::free(reply);
        return QRect(position(window), size);
    }
    // Every window below the root, depth first (a managed window sits inside its frame).
    QList<xcb_window_t> descendants(xcb_window_t parent = XCB_WINDOW_NONE)
    {
        QList<xcb_window_t> all;
        auto *reply = xcb_query_tree_reply(m_connection,
                                           xcb_query_tree(m_connection, parent ? parent : root()), nullptr);
        if (!reply)
            return all;
        const xcb_window_t *children = xcb_query_tree_children(reply);
        const QList<xcb_window_t> direct(children, children + xcb_query_tree_children_length(reply));
        std::free(reply);
        for (xcb_window_t child : direct)
            all << child << descendants(child);
        return all;
    }
    // A window property's bytes; none when the window has no such property.
    std::optional<QByteArray> property(xcb_window_t window, const char *name)
    {
        auto *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        std::optional<QByteArray> value;
        if (reply && reply->type != XCB_ATOM_NONE)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }
    // A 32-bit property's first value; none when the window has no such property.
    std::optional<quint32> cardinal(xcb_window_t window, const char *name)
    {
        const std::optional<QByteArray> bytes = property(window, name);
        if (!bytes || bytes->size() < 4)
            return std::nullopt;
        quint32 value = 0;
        std::memcpy(&value, bytes->constData(), sizeof value);
        return value;
    }
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

private:
    void setText(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::string &text)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            uint32_t(text.size()), text.data());
    }

    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen;
    bool m_borrowed = false;
    QList<xcb_window_t> m_windows;
};

// The colours the test windows are painted in, and a pixel's colour without its alpha.
constexpr quint32 red = 0xff0000, green = 0x00ff00, blue = 0x0000ff, yellow = 0xffff00, magenta = 0xff00ff;

inline quint32 rgbAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

} // namespace quillo::test
