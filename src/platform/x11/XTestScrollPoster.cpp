// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XTestScrollPoster.h"

#include "platform/x11/XcbConnection.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xtest.h>

namespace quillo {

namespace {

constexpr uint8_t wheelDown = 5;

// Qt's global points to the root window's pixels: each screen scales from its own top-left corner, which
// sits at its logical position times the same factor (Qt scales the whole desktop by one factor on X11).
QPoint rootPixels(const QPointF &global)
{
    QScreen *screen = QGuiApplication::screenAt(global.toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    return (global * ratio).toPoint();
}

} // namespace

XTestScrollPoster::XTestScrollPoster(const QByteArray &displayName)
{
    XcbOwnConnection own = XcbOwnConnection::open(displayName);
    m_connection = std::move(own.connection);
    m_root = own.root;
    if (m_root == XCB_NONE)
        return;
    xcb_connection_t *connection = m_connection.get();
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_test_id);
    m_available = extension && extension->present;
}

bool XTestScrollPoster::scrollDown(const QPointF &global, int clicks)
{
    if (!m_available || clicks < 1)
        return false;
    xcb_connection_t *connection = m_connection.get();
    const QPoint at = rootPixels(global);
    // Every request is checked at the end with one round trip; the first refusal counts.
    QList<xcb_void_cookie_t> cookies;
    cookies << xcb_test_fake_input_checked(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                                           int16_t(at.x()), int16_t(at.y()), 0);
    for (int i = 0; i < clicks; ++i) {
        cookies << xcb_test_fake_input_checked(connection, XCB_BUTTON_PRESS, wheelDown, XCB_CURRENT_TIME,
                                               XCB_NONE, 0, 0, 0);
        cookies << xcb_test_fake_input_checked(connection, XCB_BUTTON_RELEASE, wheelDown, XCB_CURRENT_TIME,
                                               XCB_NONE, 0, 0, 0);
    }
    bool posted = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
        posted = posted && !error;
    }
    return posted;
}

} // namespace quillo
