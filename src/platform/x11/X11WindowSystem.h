// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowSystem.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>

#include <xcb/xcb.h>

namespace quillo {

// Our windows on X11: the compositor is the owner of the _NET_WM_CM_Sn selection; EWMH client messages
// keep a panel on every desktop and out of the taskbar and pager; the overlay and the panels above it are
// override-redirect, out of the window manager's hands, so they go exactly where we put them.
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
    Qt::KeyboardModifiers keyboardModifiers() const override;
    Qt::WindowFlags coverFlags() const override;
    QRect coverPlace(const QRect &frame) const override { return frame; }
    void coverDisplay(QWindow &window) override;
    std::optional<QRect> readyPlace(const QRect &frame) const override;
    void releasePaintMemory(QBackingStore &store) override;
    void refillPaintMemory(QBackingStore &store) override;
    Qt::WindowFlags panelFlags(Panel panel) const override;
    // The server refuses a grab while another client holds one (a window manager's own, for a moment after
    // a key press): asked again every retryMs, up to tries times.
    void takeInput(QWindow &window, bool keyboardOnly, InputAnswer answer) override;
    void releaseInput(QWindow &window) override;

    static constexpr int retryMs = 20;
    static constexpr int tries = 50;

private:
    xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name) const;
    void askForInput(QPointer<QWindow> window, bool keyboardOnly, quint64 request, int triesLeft,
                     InputAnswer answer);

    // The outstanding request (one at most); a release or a newer request drops it.
    QHash<const QWindow *, quint64> m_requests;
    quint64 m_lastRequest = 0;
    mutable QHash<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace quillo
