// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowSystem.h"

#include "platform/ScreenTint.h"

namespace quillo {

void WindowSystem::keepOnEveryWorkspace(QWindow &) {}

void WindowSystem::setInputRegion(QWindow &, const QRegion &) {}

std::unique_ptr<ScreenTint> WindowSystem::tintScreen(const QRect &, const QColor &)
{
    return nullptr;
}

} // namespace quillo
