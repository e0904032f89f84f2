// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/OwnPanels.h"

#include "platform/wayland/FrameGap.h"

#include <qpa/qplatformwindow.h>

#include <memory>

namespace quillo {

void OwnPanels::add(QWindow &window)
{
    m_windows.removeAll(nullptr);
    if (!m_windows.contains(&window))
        m_windows.append(&window);
}

void OwnPanels::remove(QWindow &window)
{
    m_windows.removeAll(&window);
    m_windows.removeAll(nullptr);
}

void OwnPanels::hideShown(std::function<void(QList<QPointer<QWindow>>)> hidden)
{
    struct Hiding
    {
        QList<QPointer<QWindow>> windows;
        qsizetype waiting = 0;
        std::function<void(QList<QPointer<QWindow>>)> hidden;
    };
    auto hiding = std::make_shared<Hiding>();
    hiding->hidden = std::move(hidden);
    for (const QPointer<QWindow> &window : std::as_const(m_windows)) {
        if (window && window->isVisible())
            hiding->windows.append(window);
    }
    hiding->waiting = hiding->windows.size();
    if (hiding->waiting == 0) {
        hiding->hidden({});
        return;
    }
    // A panel destroyed while it waits counts as hidden: FrameGap drops its action, the guard still goes.
    for (const QPointer<QWindow> &window : std::as_const(hiding->windows)) {
        auto done = std::shared_ptr<void>(nullptr, [hiding](void *) {
            if (--hiding->waiting == 0)
                hiding->hidden(hiding->windows);
        });
        FrameGap::after(*window, [window, done] {
            if (QPlatformWindow *surface = window ? window->handle() : nullptr)
                surface->setVisible(false);
        });
    }
}

void OwnPanels::showAgain(const QList<QPointer<QWindow>> &hidden)
{
    // One hidden meanwhile by its own code (a toast that timed out) stays hidden.
    for (const QPointer<QWindow> &window : hidden) {
        if (window && window->isVisible() && window->handle())
            window->handle()->setVisible(true);
    }
}

} // namespace quillo
