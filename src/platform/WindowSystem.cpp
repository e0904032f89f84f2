// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowSystem.h"

namespace quillo {

void WindowSystem::keepOnEveryWorkspace(QWindow &) {}

void WindowSystem::setInputRegion(QWindow &, const QRegion &) {}

} // namespace quillo
