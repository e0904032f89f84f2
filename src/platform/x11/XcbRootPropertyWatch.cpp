// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbRootPropertyWatch.h"

#include <QCoreApplication>

namespace quillo {

XcbRootPropertyWatch::XcbRootPropertyWatch(XcbConnection &connection,
                                           const QList<const char *> &propertyNames,
                                           std::function<void()> changed)
    : m_connection(connection), m_changed(std::move(changed))
{
    for (const char *name : propertyNames)
        m_atoms << connection.atom(name);
    // An event mask is per client and window: add ours to what Qt already selected on the root window
    // instead of replacing it.
    xcb_connection_t *c = connection.get();
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, connection.root()), nullptr));
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, connection.root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbRootPropertyWatch::~XcbRootPropertyWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XcbRootPropertyWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
    if (notify->window == m_connection.root() && m_atoms.contains(notify->atom))
        m_changed();
    return false; // Qt keeps handling the event too
}

} // namespace quillo
