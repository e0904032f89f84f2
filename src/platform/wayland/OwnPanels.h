// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWindow>

namespace quillo {

// Our panels that must not appear in our own stills. A Wayland compositor cannot leave a client's windows
// out of a screenshot, so they are hidden for the frame in which the still is taken and shown again after.
class OwnPanels
{
public:
    void add(QWindow &window);
    void remove(QWindow &window);

    // Hides every listed panel that is shown now; the answer is what to show again.
    QList<QPointer<QWindow>> hideShown();
    static void showAgain(const QList<QPointer<QWindow>> &hidden);

private:
    QList<QPointer<QWindow>> m_windows;
};

} // namespace quillo
