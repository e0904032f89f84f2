// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWindow>

#include <functional>

namespace quillo {

// Our panels that must not appear in our own stills. A Wayland compositor cannot leave a client's windows
// out of a screenshot, so their surfaces are taken away for the frame in which the still is taken and given
// back after. Qt's own idea of the windows is left alone: a panel its code hides or shows meanwhile keeps
// what it was told (Qt would otherwise still count a panel hidden then as hidden once it is back on screen).
class OwnPanels
{
public:
    void add(QWindow &window);
    void remove(QWindow &window);

    // Takes away the surface of every listed panel shown now, each between two of its frames (FrameGap);
    // hidden gets what to give back once all are gone, at once when none is shown.
    void hideShown(std::function<void(QList<QPointer<QWindow>>)> hidden);
    static void showAgain(const QList<QPointer<QWindow>> &hidden);

private:
    QList<QPointer<QWindow>> m_windows;
};

} // namespace quillo
