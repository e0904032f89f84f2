// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowSystem.h"
#include "platform/wayland/ActiveOutput.h"

#include <memory>

namespace quillo {

class OwnPanels;

// Our windows as native Wayland (xdg-shell) surfaces: the compositor places them, so a window that covers
// a display is made full screen on that display's output, at its scale. The session tells neither the
// pointer's place outside our windows nor the keys held in other programs, and has no grabs: input comes
// with the focus the compositor gives our full-screen window. Panels are kept in the list of windows hidden
// around each still. The display the user is at is the one the desktop names (ActiveOutput), else the one
// under the pointer's last place over our windows.
class WaylandWindowSystem final : public WindowSystem
{
public:
    // activeOutput may be null (a desktop that does not tell).
    WaylandWindowSystem(OwnPanels &panels, std::unique_ptr<ActiveOutput> activeOutput);

    bool compositorActive() const override { return true; }
    bool placesPanels() const override { return false; }
    bool setsWindowOpacity() const override { return false; }
    bool waitsForFrames() const override { return true; }
    void makeOmnipresent(QWindow &window) override;
    std::optional<QPointF> pointerPosition() const override { return std::nullopt; }
    std::optional<QString> activeDisplay() const override;
    Qt::KeyboardModifiers keyboardModifiers() const override;
    Qt::WindowFlags coverFlags() const override { return {}; }
    QRect coverPlace(const QRect &frame) const override { return frame; }
    void coverDisplay(QWindow &window) override;
    std::optional<QRect> readyPlace(const QRect &) const override { return std::nullopt; }
    Qt::WindowFlags panelFlags(Panel) const override { return {}; }
    void takeInput(QWindow &window, bool keyboardOnly, InputAnswer answer) override;
    void releaseInput(QWindow &) override {}
    void setActivationToken(const QByteArray &token) override { m_activationToken = token; }

protected:
    void waitForFrameGap(QWindow &window, std::function<void()> action) override;

private:
    OwnPanels &m_panels;
    std::unique_ptr<ActiveOutput> m_activeOutput;
    QByteArray m_activationToken;
};

} // namespace quillo
