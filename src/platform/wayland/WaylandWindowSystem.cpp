// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/WaylandWindowSystem.h"

#include "platform/wayland/FrameGap.h"
#include "platform/wayland/OwnPanels.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace quillo {

WaylandWindowSystem::WaylandWindowSystem(OwnPanels &panels, std::unique_ptr<ActiveOutput> activeOutput)
    : m_panels(panels), m_activeOutput(std::move(activeOutput))
{
}

std::optional<QString> WaylandWindowSystem::activeDisplay() const
{
    if (m_activeOutput) {
        if (std::optional<QString> name = m_activeOutput->name())
            return name;
    }
    // Qt knows the pointer only over our own windows: its last place there, when it was ever seen.
    if (const QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen->name();
    return std::nullopt;
}

void WaylandWindowSystem::makeOmnipresent(QWindow &window)
{
    m_panels.add(window);
}

Qt::KeyboardModifiers WaylandWindowSystem::keyboardModifiers() const
{
    return QGuiApplication::queryKeyboardModifiers();
}

void WaylandWindowSystem::coverDisplay(QWindow &window)
{
    // Full screen is the one way a client covers an output; the output is the one of the window's screen.
    if (!(window.windowStates() & Qt::WindowFullScreen))
        window.setWindowStates(Qt::WindowFullScreen);
    window.raise();
}

void WaylandWindowSystem::waitForFrameGap(QWindow &window, std::function<void()> action)
{
    FrameGap::after(window, std::move(action));
}

void WaylandWindowSystem::takeInput(QWindow &window, bool, InputAnswer answer)
{
    // No grabs: the focused full-screen window gets the keyboard and, over its output, the pointer. Qt's
    // xdg-shell plugin presents XDG_ACTIVATION_TOKEN with the activation and then forgets it, so the token
    // is set just before and used once.
    if (!m_activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", std::exchange(m_activationToken, {}));
    window.requestActivate();
    answer(InputGrant::unsupported);
}

} // namespace quillo
