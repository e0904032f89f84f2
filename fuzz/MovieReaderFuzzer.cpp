// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Movie files as any program may write them: the container and stream parameters the reader trusts
// (sizes, rates, rotation, times) give a refusal or frames of the size it announces, never a crash.
#include "FuzzSupport.h"

#include "media/MovieFrameReader.h"

#include <cmath>

using namespace quillo;

namespace {

constexpr int widthCap = 64;

void checkFrame(const Result<MovieFrameReader::Frame> &frame, const MovieFrameReader &reader, double seconds)
{
    if (!frame)
        return;
    fuzzing::check(!frame->image.isNull(), "a null frame");
    fuzzing::check(frame->image.size() == reader.frameSize(), "a frame of another size than announced");
    fuzzing::check(std::isfinite(frame->time), "a frame without a time");
    fuzzing::check(frame->time <= seconds + 1e-6 || seconds <= 0, "a frame from after the time asked for");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzing::folder() + QStringLiteral("/movie");
    fuzzing::writeFile(path, fuzzing::bytes(data, size));
    Result<std::unique_ptr<MovieFrameReader>> opened = MovieFrameReader::open(path);
    if (!opened) {
        fuzzing::check(!opened.error().userText.isEmpty(), "a movie refused without a message");
        return 0;
    }
    MovieFrameReader &reader = **opened;
    const int rotation = reader.rotation();
    fuzzing::check(rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270,
                   "a rotation off the quarter turns", QString::number(rotation));
    fuzzing::check(std::isfinite(reader.duration()) && std::isfinite(reader.frameRate()),
                   "a duration or rate that is no number");
    reader.setMaximumWidth(widthCap);
    const QSize frameSize = reader.frameSize();
    const bool turned = rotation == 90 || rotation == 270;
    fuzzing::check((turned ? frameSize.height() : frameSize.width()) <= widthCap,
                   "a frame wider than the cap");
    const double duration = std::clamp(reader.duration(), 0.0, 3600.0);
    for (const double seconds : {0.0, duration / 2, duration, 0.0})
        checkFrame(reader.frame(seconds), reader, seconds);
    checkFrame(reader.frame(duration / 3, MovieFrameReader::Match::atOrBefore), reader, duration / 3);
    return 0;
}
