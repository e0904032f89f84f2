// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/HostClock.h"

#include <QImage>

namespace quillo {

// One captured screen frame: 32-bit BGRA pixels (QImage::Format_RGB32 or ARGB32, sRGB) stamped with the host
// time it was captured. Frames the capture reports as incomplete (idle, blank, suspended) are never written.
struct VideoSample
{
    QImage image;
    HostTime hostTime{0};
    bool complete = true;
};

} // namespace quillo
