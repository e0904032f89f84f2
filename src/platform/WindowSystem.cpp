// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowSystem.h"

namespace quillo {

void WindowSystem::keepOnEveryWorkspace(QWindow &) {}

void WindowSystem::setInputRegion(QWindow &, const QRegion &) {}

void WindowSystem::betweenFrames(QWindow *window, std::function<void()> action)
{
    if (window)
        waitForFrameGap(*window, std::move(action));
    else
        action();
}

} // namespace quillo
