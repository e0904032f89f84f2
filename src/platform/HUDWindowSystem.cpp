// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HUDWindowSystem.h"

namespace quillo {

namespace {
HUDWindowSystem *current = nullptr;
}

HUDWindowSystem *HUDWindowSystem::installed()
{
    return current;
}

void HUDWindowSystem::keepOnEveryWorkspace(QWindow &) {}

void HUDWindowSystem::setInputRegion(QWindow &, const QRegion &) {}

void HUDWindowSystem::install(HUDWindowSystem *system)
{
    current = system;
}

} // namespace quillo
