// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

struct AVFrame;

namespace quillo {

// Reads pictures out of a movie: the frame shown at a time, with the track's rotation applied and scaled
// to an optional width cap. Reading forward in small steps decodes on from where the last read ended;
// a step back or far ahead seeks to the keyframe before the time. Not thread-safe: one reader per thread.
// The movie module reads it (FfmpegMovieFrameReader); the program sees only this side.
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

    // Loads the movie module first (unavailable, saying why, when it cannot be loaded).
    static Result<std::unique_ptr<MovieFrameReader>> open(const QString &path);
    virtual ~MovieFrameReader() = default;
    MovieFrameReader(const MovieFrameReader &) = delete;
    MovieFrameReader &operator=(const MovieFrameReader &) = delete;

    virtual double duration() const = 0;
    // Coded size, before rotation.
    virtual QSize naturalSize() const = 0;
    // Clockwise degrees the picture is turned when shown (0, 90, 180, 270).
    virtual int rotation() const = 0;
    // Frames wider than width (before rotation) are scaled down to it, the height in proportion.
    virtual void setMaximumWidth(int width) = 0;
    // Format_RGB32 (the default), or Format_RGBX8888: bytes in RGBA order, as palette quantizers take them,
    // each chroma sample kept for the pixels it covers (as the movie codes them), scaled bicubic.
    virtual void setImageFormat(QImage::Format format) = 0;
    // The size of the frames this reader answers.
    virtual QSize frameSize() const = 0;
    // Frames a second the track declares (its average, else its base rate); 0 when it declares none.
    virtual double frameRate() const = 0;
    // The decoder's name ("h264", "hevc", ...).
    virtual QString codecName() const = 0;
    // Decoding threads (at least 1): each holds pictures of its own, so fewer keep a large movie's memory
    // down. Before the first read only; the reader starts with up to four.
    virtual Result<void> setDecodingThreads(int threads) = 0;
    // Lets the decoder's pictures and its threads' state go (well over 100 MB for a 4K movie) until the
    // next read, which then decodes afresh from the keyframe before its time.
    virtual Result<void> releasePictures() = 0;

    // Never a frame that starts after seconds; notFound when the movie has none that early.
    virtual Result<Frame> frame(double seconds, Match match = Match::exact) = 0;

    // The exact frame as the decoder gave it, unconverted, for a caller that encodes it again; it stays
    // valid until the next read. invalid when the reader turns or scales its frames.
    virtual Result<const AVFrame *> decodedFrame(double seconds) = 0;
    // The same frame shared with the caller rather than copied: it stays valid while held, on any thread,
    // and the decoder takes a fresh picture for the frames after it.
    virtual Result<std::shared_ptr<const AVFrame>> sharedDecodedFrame(double seconds) = 0;
    // When the frame decodedFrame answered last starts, in seconds.
    virtual double decodedTime() const = 0;
    // Where the picture ends in a file that holds less than its index names (a recording cut short): the
    // time of the last frame that exists, once a read has run out of data there; none until then. A read
    // past it answers that last frame.
    virtual std::optional<double> pictureEnd() const = 0;

protected:
    MovieFrameReader() = default;
};

} // namespace quillo
