// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowListBackend.h"
#include "platform/x11/XcbConnection.h"

namespace quillo {

// The window manager's client list in stacking order (EWMH _NET_CLIENT_LIST_STACKING), with what
// each client publishes about itself; frames in points of Qt's screens. Needs an EWMH window manager;
// without one the list is empty.
// Every property is read for all clients at once, so the list costs a few round trips, not a few per
// window.
class XcbWindowList final : public WindowListBackend
{
public:
    explicit XcbWindowList(XcbConnection &connection);

    bool available() const override { return true; }
    QList<WindowRecord> windows() override;
    QImage icon(WindowHandle window, int size) override;

    // WM_CLASS holds two NUL-terminated strings, instance then class; the class reads as the name.
    static QString applicationName(const QByteArray &wmClass);
    // _NET_WM_ICON: any number of (width, height, width x height non-premultiplied ARGB) entries. The
    // smallest at least size wide, else the largest; reading stops at the first entry that is empty, over
    // 4096 a side or longer than what is left. Null when no entry is usable.
    static QImage iconFromProperty(const QList<quint32> &data, int size);

private:
    QList<WindowRecord::Level> levels(const QList<xcb_window_t> &clients);
    QList<bool> hidden(const QList<xcb_window_t> &clients);
    QList<bool> onCurrentDesktop(const QList<xcb_window_t> &clients);

    XcbConnection &m_connection;
};

} // namespace quillo
