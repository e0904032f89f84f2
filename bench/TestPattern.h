// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace quillo {

// A moving test pattern for the GIF benchmark and tests: a still colour field and grey wedge (banding shows
// on them), a shaded ball drifting across (a gradient that moves) and four squares of fresh noise every
// frame, two in colour and two in grey (colours no palette holds, in every frame). The same frame index
// and size always give the same pixels.
class TestPattern
{
public:
    static QImage gradientAndNoise(QSize size, int frame);
};

} // namespace quillo
