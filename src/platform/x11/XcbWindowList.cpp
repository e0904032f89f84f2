// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbWindowList.h"

#include "platform/x11/CaptureExclusionMark.h"
#include "platform/x11/X11DisplayGeometry.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace quillo {

XcbWindowList::XcbWindowList(XcbConnection &connection) : m_connection(connection) {}

QList<WindowRecord> XcbWindowList::windows()
{
    XcbConnection &x = m_connection;
    QList<xcb_window_t> clients = x.cardinals(x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    std::reverse(clients.begin(), clients.end()); // EWMH stacks bottom to top; we answer topmost first
    const auto toplevels = x.toplevels(clients);
    QList<xcb_window_t> frames;
    for (const auto &toplevel : toplevels)
        frames.append(toplevel.value_or(XCB_WINDOW_NONE));
    const auto frameRects = x.geometries(frames);
    const auto levels = this->levels(clients);
    const auto isHidden = hidden(clients);
    const auto onDesktop = onCurrentDesktop(clients);
    const auto mapped = x.viewable(clients);
    const auto classes = x.properties(clients, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    const auto netNames = x.texts(clients, x.atom("_NET_WM_NAME"));
    const auto names = x.texts(clients, XCB_ATOM_WM_NAME);
    const auto pids = x.cardinals(clients, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    const auto opacities = x.cardinals(clients, x.atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
    const auto marks = x.cardinals(clients, x.atom(CaptureExclusionMark::propertyName), XCB_ATOM_CARDINAL);

    const QList<X11DisplayGeometry::Display> displays = X11DisplayGeometry::current();
    QList<WindowRecord> records;
    for (qsizetype i = 0; i < clients.size(); ++i) {
        if (!frameRects[i])
            continue; // destroyed since the list was read
        WindowRecord record;
        record.id = windowHandle(clients[i]);
        record.frame = X11DisplayGeometry::toPoints(*frameRects[i], displays);
        record.level = levels[i];
        record.appName = classes[i] ? applicationName(classes[i]->bytes) : QString();
        record.title = netNames[i].isEmpty() ? names[i] : netNames[i];
        record.processId = pids[i].value(0);
        record.hasOwner = !record.appName.isEmpty() || record.processId > 0;
        if (!opacities[i].isEmpty())
            record.alpha = double(opacities[i][0]) / double(std::numeric_limits<quint32>::max());
        record.excludedFromCapture = CaptureExclusionMark::honoured(x.get(), clients[i], marks[i].value(0));
        record.viewable = onDesktop[i] && !isHidden[i] && mapped[i];
        records.append(record);
    }
    return records;
}

QList<WindowRecord::Level> XcbWindowList::levels(const QList<xcb_window_t> &clients)
{
    QHash<xcb_atom_t, WindowRecord::Level> known;
    known.insert(m_connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP"), WindowRecord::Level::desktop);
    for (const char *name : {"_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
                             "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR"})
        known.insert(m_connection.atom(name), WindowRecord::Level::normal);
    for (const char *name :
         {"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
          "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
          "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND"})
        known.insert(m_connection.atom(name), WindowRecord::Level::panel);
    QList<WindowRecord::Level> levels;
    for (const QList<quint32> &types :
         m_connection.cardinals(clients, m_connection.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM)) {
        // The first type the client names that we know decides, as EWMH asks; none means normal.
        const auto first =
            std::find_if(types.cbegin(), types.cend(), [&](quint32 type) { return known.contains(type); });
        levels.append(first == types.cend() ? WindowRecord::Level::normal : known.value(*first));
    }
    return levels;
}

QList<bool> XcbWindowList::hidden(const QList<xcb_window_t> &clients)
{
    const xcb_atom_t hiddenState = m_connection.atom("_NET_WM_STATE_HIDDEN");
    QList<bool> values;
    for (const QList<quint32> &states :
         m_connection.cardinals(clients, m_connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
        values.append(states.contains(hiddenState));
    return values;
}

QList<bool> XcbWindowList::onCurrentDesktop(const QList<xcb_window_t> &clients)
{
    const auto current = m_connection.cardinal(m_connection.root(), m_connection.atom("_NET_CURRENT_DESKTOP"),
                                               XCB_ATOM_CARDINAL);
    QList<bool> values;
    for (const QList<quint32> &desktop :
         m_connection.cardinals(clients, m_connection.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL)) {
        // 0xFFFFFFFF: shown on every desktop.
        values.append(desktop.isEmpty() || !current || desktop[0] == 0xFFFFFFFFu || desktop[0] == *current);
    }
    return values;
}

QString XcbWindowList::applicationName(const QByteArray &wmClass)
{
    const QList<QByteArray> parts = wmClass.split('\0');
    if (parts.size() > 1 && !parts[1].isEmpty())
        return QString::fromLocal8Bit(parts[1]);
    return QString::fromLocal8Bit(parts.value(0));
}

QImage XcbWindowList::icon(WindowHandle window, int size)
{
    return iconFromProperty(
        m_connection.cardinals(xcbWindow(window), m_connection.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL),
        size);
}

QImage XcbWindowList::iconFromProperty(const QList<quint32> &data, int size)
{
    constexpr quint32 maxSide = 4096;
    qsizetype best = -1;
    quint32 bestWidth = 0;
    for (qsizetype at = 0; at + 2 <= data.size();) {
        const quint32 width = data[at], height = data[at + 1];
        // The sides come from another program: bounded before they are multiplied.
        if (width == 0 || height == 0 || width > maxSide || height > maxSide)
            break;
        const qsizetype count = qsizetype(width) * qsizetype(height);
        if (count > data.size() - at - 2)
            break;
        // The smallest icon at least as large as asked, else the largest there is.
        const bool better =
            best < 0 ||
            (bestWidth < quint32(size) ? width > bestWidth : width >= quint32(size) && width < bestWidth);
        if (better) {
            best = at;
            bestWidth = width;
        }
        at += 2 + count;
    }
    if (best < 0)
        return {};
    const int width = int(data[best]), height = int(data[best + 1]);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        std::copy_n(data.constData() + best + 2 + qsizetype(y) * width, width,
                    reinterpret_cast<quint32 *>(image.scanLine(y)));
    return image;
}

} // namespace quillo
