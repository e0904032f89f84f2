// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowSystem.h"

namespace quillo {

namespace {
WindowSystem *current = nullptr;
}

WindowSystem *WindowSystem::installed()
{
    return current;
}

void WindowSystem::keepOnEveryWorkspace(QWindow &) {}

void WindowSystem::setInputRegion(QWindow &, const QRegion &) {}

void WindowSystem::install(WindowSystem *system)
{
    current = system;
}

} // namespace quillo
