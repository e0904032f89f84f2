// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/AudioSample.h"
#include "media/HostClock.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <vector>

namespace quillo::test {

// Frames and sound made up for the writer: eight colour bars, and a sine tone in 10 ms runs.
class SyntheticMedia
{
public:
    static const std::vector<QColor> &barColours();
    // Colour bars across the width, with a white block in the top-left corner whose left edge moves with
    // index (so consecutive frames differ) when moving is set.
    static QImage colourBars(QSize size, int index = 0, bool moving = false);
    // A frame of one flat colour.
    static QImage flat(QSize size, QColor colour);
    // The bar colour found at the middle of bar i, or how far (max channel difference) it lies from it.
    static int barError(const QImage &image, int bar);
    static int maxBarError(const QImage &image);
    // A 440 Hz tone, 10 ms from time on (rate and channels as given).
    static AudioSample tone(AudioSample::Track track, HostTime time, int rate, int channels,
                            double phaseSeconds);
};

} // namespace quillo::test
