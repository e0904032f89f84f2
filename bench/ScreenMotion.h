// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <vector>

namespace quillo {

// Screen content that moves as screens do: a window dragged across an interface, and its text scrolling.
std::vector<QImage> screenFrames(QSize size, int count);

} // namespace quillo
