// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <functional>

namespace quillo {

// Calls back whenever one of the named properties of the root window changes, from the application's
// own event stream (the connection must be Qt's). Lives on the main thread.
class XcbRootPropertyWatch final : public QAbstractNativeEventFilter
{
public:
    XcbRootPropertyWatch(XcbConnection &connection, const QList<const char *> &propertyNames,
                         std::function<void()> changed);
    ~XcbRootPropertyWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    XcbConnection &m_connection;
    QList<xcb_atom_t> m_atoms;
    std::function<void()> m_changed;
};

} // namespace quillo
