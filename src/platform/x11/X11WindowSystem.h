// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowSystem.h"

namespace quillo {

// HUD panel hints on X11: the compositor is the owner of the _NET_WM_CM_Sn selection, and EWMH
// client messages keep a panel on every desktop and out of the taskbar and pager.
class X11WindowSystem final : public WindowSystem
{
public:
    // Whether the running Qt platform is xcb, so this backend can work.
    static bool isAvailable();

    bool compositorActive() const override;
    void makeOmnipresent(QWindow &window) override;
    void keepOnEveryWorkspace(QWindow &window) override;
    // The SHAPE extension's input shape, which leaves the drawn (bounding) shape alone.
    void setInputRegion(QWindow &window, const QRegion &region) override;
    std::optional<QPointF> pointerPosition() const override;
};

} // namespace quillo
