// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MovieSettings.h"

#include <QImage>

#include <cstdint>

#include <vector>

struct AVFrame;

namespace quillo {

// A plain libx264/libx265 encode of frames at the writer's size, rate and conversion, with the rate control
// the writer had before it kept constant quality (ultrafast, the average bit rate with maxrate 1.5x),
// unpaced, nothing written: the processor time per frame (the whole process) that recording and writing are
// held against.
double plainEncodeCpuPerFrame(const MovieSettings &settings, const std::vector<QImage> &frames, int count);

// Mean luma SSIM (8x8 windows on a 4-pixel grid) of two I420 pictures of the same size.
double lumaSsim(const AVFrame &a, const AVFrame &b);

// What an encode of frames made: its bytes and the mean luma SSIM of every tenth decoded frame against the
// frame it came from.
struct EncodeQuality
{
    std::int64_t bytes = 0;
    double ssim = 0;
};

// The usual command-line encode the recorder's files are held against (libx264 -preset veryfast -crf 23,
// its own keyframe interval and B-frames), made and decoded in memory.
EncodeQuality referenceEncode(QSize size, int fps, const std::vector<QImage> &frames);

// A plain decode and re-encode of the movie at path as the libraries do it by default (their own threads,
// lookahead and frame queues): libx264 at preset and crf, a keyframe a second, no B-frames, the
// size's bit rate as the cap; the packets are dropped. False when the movie could not be read or encoded.
bool plainTranscode(const QString &path, const QString &preset, int crf);

// The whole process's processor time so far, in seconds.
double processCpuSeconds();

} // namespace quillo
