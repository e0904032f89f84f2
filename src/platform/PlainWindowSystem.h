// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowSystem.h"

namespace quillo {

// A session without a window-system backend: Qt's own window flags, placement and grabs, asked once, and
// no compositor assumed. A grab Qt does not give is reported as unsupported, never as refused.
class PlainWindowSystem final : public WindowSystem
{
public:
    bool compositorActive() const override { return false; }
    void makeOmnipresent(QWindow &) override {}
    std::optional<QPointF> pointerPosition() const override;
    Qt::KeyboardModifiers keyboardModifiers() const override;
    Qt::WindowFlags coverFlags() const override { return {}; }
    QRect coverPlace(const QRect &frame) const override { return frame; }
    void coverDisplay(QWindow &window) override;
    std::optional<QRect> readyPlace(const QRect &frame) const override;
    Qt::WindowFlags panelFlags(Panel) const override { return {}; }
    void takeInput(QWindow &window, bool keyboardOnly, InputAnswer answer) override;
    void releaseInput(QWindow &window) override;

    // Just left and above the desktop's origin: out of sight whatever the layout, as window positions are
    // 16-bit. Shared with the backends that park the same way.
    static QRect outOfSight(const QRect &frame);
};

} // namespace quillo
