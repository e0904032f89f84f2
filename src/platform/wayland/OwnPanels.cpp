// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/OwnPanels.h"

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

QList<QPointer<QWindow>> OwnPanels::hideShown()
{
    QList<QPointer<QWindow>> hidden;
    for (const QPointer<QWindow> &window : std::as_const(m_windows)) {
        if (window && window->isVisible()) {
            window->hide();
            hidden.append(window);
        }
    }
    return hidden;
}

void OwnPanels::showAgain(const QList<QPointer<QWindow>> &hidden)
{
    for (const QPointer<QWindow> &window : hidden) {
        if (window)
            window->show();
    }
}

} // namespace quillo
