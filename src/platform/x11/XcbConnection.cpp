// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbConnection.h"

#include <QGuiApplication>

#include <cstring>
#include <numeric>

namespace quillo {

XcbConnection::XcbConnection(xcb_connection_t *connection)
    : m_connection(connection), m_screen(xcb_setup_roots_iterator(xcb_get_setup(connection)).data)
{
}

std::unique_ptr<XcbConnection> XcbConnection::fromApplication()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<XcbConnection>(x11->connection());
}

xcb_atom_t XcbConnection::atom(const char *name)
{
    const QByteArray key(name);
    if (auto found = m_atoms.constFind(key); found != m_atoms.constEnd())
        return *found;
    auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE)
        m_atoms.insert(key, value);
    return value;
}

QList<quint32> XcbConnection::Property::cardinals() const
{
    QList<quint32> values;
    // An empty list has no storage: memcpy must not see its null pointer, even for no bytes.
    if (format != 32 || bytes.size() < 4)
        return values;
    values.resize(bytes.size() / 4);
    std::memcpy(values.data(), bytes.constData(), size_t(values.size()) * 4);
    return values;
}

QString XcbConnection::Property::text(xcb_atom_t utf8) const
{
    if (format != 8)
        return {};
    return type == utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QList<std::optional<XcbConnection::Property>> XcbConnection::properties(const QList<xcb_window_t> &windows,
                                                                        xcb_atom_t property, xcb_atom_t type)
{
    QList<std::optional<Property>> values(windows.size());
    if (property == XCB_ATOM_NONE)
        return values;
    QList<xcb_get_property_cookie_t> cookies;
    for (xcb_window_t window : windows)
        cookies.append(askProperty(window, property, type));
    for (qsizetype i = 0; i < cookies.size(); ++i)
        values[i] = this->property(cookies[i]);
    return values;
}

xcb_get_property_cookie_t XcbConnection::askProperty(xcb_window_t window, xcb_atom_t property,
                                                     xcb_atom_t type)
{
    // 4 MB of 32-bit items covers the largest icon sets windows publish.
    return xcb_get_property(m_connection, 0, window, property, type, 0, 1 << 20);
}

std::optional<XcbConnection::Property> XcbConnection::property(xcb_get_property_cookie_t cookie)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    const auto *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return Property{QByteArray(data, length), reply->type, reply->format};
}

std::optional<XcbConnection::Property> XcbConnection::property(xcb_window_t window, xcb_atom_t property,
                                                               xcb_atom_t type)
{
    return properties({window}, property, type).first();
}

QList<QList<quint32>> XcbConnection::cardinals(const QList<xcb_window_t> &windows, xcb_atom_t property,
                                               xcb_atom_t type)
{
    QList<QList<quint32>> values;
    for (const auto &found : properties(windows, property, type))
        values.append(found ? found->cardinals() : QList<quint32>());
    return values;
}

QList<quint32> XcbConnection::cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    return cardinals(QList<xcb_window_t>{window}, property, type).first();
}

std::optional<quint32> XcbConnection::cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const auto values = cardinals(window, property, type);
    if (values.isEmpty())
        return std::nullopt;
    return values.first();
}

QList<QString> XcbConnection::texts(const QList<xcb_window_t> &windows, xcb_atom_t property)
{
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    QList<QString> values;
    for (const auto &found : properties(windows, property))
        values.append(found ? found->text(utf8) : QString());
    return values;
}

QString XcbConnection::text(xcb_window_t window, xcb_atom_t property)
{
    return texts({window}, property).first();
}

QList<std::optional<QRect>> XcbConnection::geometries(const QList<xcb_window_t> &windows)
{
    QList<xcb_get_geometry_cookie_t> cookies;
    for (xcb_window_t window : windows)
        cookies.append(xcb_get_geometry(m_connection, window));
    QList<std::optional<QRect>> values;
    for (const auto &cookie : cookies) {
        XcbReply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(m_connection, cookie, nullptr));
        if (!reply) {
            values.append(std::nullopt);
            continue;
        }
        const int border = reply->border_width;
        values.append(QRect(reply->x, reply->y, reply->width + 2 * border, reply->height + 2 * border));
    }
    return values;
}

std::optional<QRect> XcbConnection::geometry(xcb_window_t window, int *depth)
{
    XcbReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!reply)
        return std::nullopt;
    if (depth)
        *depth = reply->depth;
    const int border = reply->border_width;
    return QRect(reply->x, reply->y, reply->width + 2 * border, reply->height + 2 * border);
}

QList<bool> XcbConnection::viewable(const QList<xcb_window_t> &windows)
{
    QList<xcb_get_window_attributes_cookie_t> cookies;
    for (xcb_window_t window : windows)
        cookies.append(xcb_get_window_attributes(m_connection, window));
    QList<bool> values;
    for (const auto &cookie : cookies) {
        XcbReply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(m_connection, cookie, nullptr));
        values.append(reply && reply->map_state == XCB_MAP_STATE_VIEWABLE &&
                      reply->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT);
    }
    return values;
}

bool XcbConnection::isViewable(xcb_window_t window)
{
    return viewable({window}).first();
}

QList<std::optional<xcb_window_t>> XcbConnection::toplevels(const QList<xcb_window_t> &windows)
{
    QList<std::optional<xcb_window_t>> found(windows.size());
    QList<xcb_window_t> current = windows;
    QList<qsizetype> pending(windows.size());
    std::iota(pending.begin(), pending.end(), 0);
    // One round trip per level of nesting; window managers nest a client a few levels deep at most,
    // the bound only guards against a loop.
    for (int depth = 0; depth < 16 && !pending.isEmpty(); ++depth) {
        QList<xcb_query_tree_cookie_t> cookies;
        for (qsizetype index : pending)
            cookies.append(xcb_query_tree(m_connection, current[index]));
        QList<qsizetype> deeper;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            const qsizetype index = pending[i];
            XcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(m_connection, cookies[i], nullptr));
            if (!reply || reply->parent == XCB_WINDOW_NONE)
                continue; // gone, or the root itself
            if (reply->parent == root()) {
                found[index] = current[index];
                continue;
            }
            current[index] = reply->parent;
            deeper.append(index);
        }
        pending = deeper;
    }
    return found;
}

std::optional<xcb_window_t> XcbConnection::toplevel(xcb_window_t window)
{
    return toplevels({window}).first();
}

xcb_query_tree_cookie_t XcbConnection::askChildren(xcb_window_t window)
{
    return xcb_query_tree(m_connection, window);
}

QList<xcb_window_t> XcbConnection::children(xcb_query_tree_cookie_t cookie)
{
    XcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(m_connection, cookie, nullptr));
    if (!reply)
        return {};
    const xcb_window_t *list = xcb_query_tree_children(reply.get());
    return QList<xcb_window_t>(list, list + xcb_query_tree_children_length(reply.get()));
}

} // namespace quillo
