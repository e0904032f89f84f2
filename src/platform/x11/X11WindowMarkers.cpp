// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11WindowMarkers.h"

#include "core/WindowRole.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillo {

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool isMarker(const QByteArray &property)
{
    return property == windowRoleProperty || property == inputHeldProperty;
}

} // namespace

X11WindowMarkers::X11WindowMarkers()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection)
        return;
    m_role = internAtom(m_connection, roleAtomName);
    m_inputHeld = internAtom(m_connection, inputHeldAtomName);
    QCoreApplication::instance()->installEventFilter(this);
}

bool X11WindowMarkers::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::WinIdChange && type != QEvent::Show && type != QEvent::DynamicPropertyChange)
        return false;
    if (!watched->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(watched);
    if (!widget->isWindow() || !widget->testAttribute(Qt::WA_WState_Created))
        return false;
    if (type == QEvent::DynamicPropertyChange &&
        !isMarker(static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName()))
        return false;
    publish(*widget);
    return false;
}

void X11WindowMarkers::publish(const QWidget &window) const
{
    const auto id = xcb_window_t(window.internalWinId());
    if (!id)
        return;
    const QVariant role = window.property(windowRoleProperty);
    const char *name = windowRoleName(role.isValid() ? WindowRole(role.toInt()) : WindowRole::other);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_role, XCB_ATOM_STRING, 8,
                        uint32_t(std::strlen(name)), name);
    const QVariant held = window.property(inputHeldProperty);
    if (held.isValid()) {
        const uint32_t value = held.toBool() ? 1 : 0;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_inputHeld, XCB_ATOM_CARDINAL, 32, 1,
                            &value);
    } else {
        xcb_delete_property(m_connection, id, m_inputHeld);
    }
    xcb_flush(m_connection);
}

} // namespace quillo
