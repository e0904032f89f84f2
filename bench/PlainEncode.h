// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MovieSettings.h"

#include <QImage>

#include <vector>

namespace quillo {

// A plain libx264/libx265 encode of frames with the writer's settings and conversion, unpaced, nothing
// written: the processor time per frame (the whole process) that recording and writing are held against.
double plainEncodeCpuPerFrame(const MovieSettings &settings, const std::vector<QImage> &frames, int count);

// The whole process's processor time so far, in seconds.
double processCpuSeconds();

} // namespace quillo
