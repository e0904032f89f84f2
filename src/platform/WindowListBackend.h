// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowRecord.h"

#include <QImage>
#include <QList>

namespace quillo {

// The window manager's view of the top-level windows. A platform that cannot list windows (a portal)
// answers available() false and an empty list; callers then offer no window capture.
class WindowListBackend
{
public:
    virtual ~WindowListBackend() = default;

    virtual bool available() const = 0;
    // Every top-level window front to back (topmost first); never fails, leaves out what it cannot read.
    virtual QList<WindowRecord> windows() = 0;
    // The icon the window publishes, at about size pixels; null when it has none.
    virtual QImage icon(WindowHandle window, int size) = 0;
};

} // namespace quillo
