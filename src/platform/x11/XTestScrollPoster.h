// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScrollPoster.h"
#include "platform/x11/XcbOwnConnection.h"

#include <QByteArray>

namespace quillo {

// Wheel clicks through the XTEST extension on a connection of its own: the server treats them as the
// user's own pointer (button 5 is one notch down), so they reach whatever window lies under the point.
class XTestScrollPoster final : public ScrollPoster
{
public:
    // displayName empty: $DISPLAY.
    explicit XTestScrollPoster(const QByteArray &displayName = {});

    // The server speaks XTEST.
    bool available() const { return m_available; }
    bool scrollDown(const QPointF &global, int clicks) override;

private:
    XcbOwnConnection::Pointer m_connection;
    xcb_window_t m_root = XCB_NONE;
    bool m_available = false;
};

} // namespace quillo
