// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

struct AVFrame;

namespace quillo {

// Reads pictures out of a movie: the frame shown at a time, with the track's rotation applied and scaled
// to an optional width cap. Reading forward in small steps decodes on from where the last read ended;
// a step back or far ahead seeks to the keyframe before the time. Not thread-safe: one reader per thread.
class MovieFrameReader
{
public:
    enum class Match {
        exact,      // the frame shown at the time: the last one starting at or before it
        atOrBefore, // any frame starting at or before it; after a seek, the keyframe found there
    };
    struct Frame
    {
        QImage image; // Format_RGB32, or the format set by setImageFormat
        double time = 0;
    };

    static Result<std::unique_ptr<MovieFrameReader>> open(const QString &path);
    ~MovieFrameReader();
    MovieFrameReader(const MovieFrameReader &) = delete;
    MovieFrameReader &operator=(const MovieFrameReader &) = delete;

    double duration() const;
    // Coded size, before rotation.
    QSize naturalSize() const;
    // Clockwise degrees the picture is turned when shown (0, 90, 180, 270).
    int rotation() const;
    // Frames wider than width (before rotation) are scaled down to it, the height in proportion.
    void setMaximumWidth(int width);
    // Format_RGB32 (the default), or Format_RGBX8888: bytes in RGBA order, as palette quantizers take them,
    // converted for speed (BT.601 frames by libyuv, within a few levels).
    void setImageFormat(QImage::Format format);
    // The size of the frames this reader answers.
    QSize frameSize() const;
    // Frames a second the track declares (its average, else its base rate); 0 when it declares none.
    double frameRate() const;
    // The decoder's name ("h264", "hevc", ...).
    QString codecName() const;

    // Never a frame that starts after seconds; notFound when the movie has none that early.
    Result<Frame> frame(double seconds, Match match = Match::exact);

    // The exact frame as the decoder gave it, unconverted, for a caller that encodes it again; it stays
    // valid until the next read. invalid when the reader turns or scales its frames.
    Result<const AVFrame *> decodedFrame(double seconds);
    // When the frame decodedFrame answered last starts, in seconds.
    double decodedTime() const;

private:
    struct State;
    Result<void> moveTo(double seconds, Match match);
    explicit MovieFrameReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
