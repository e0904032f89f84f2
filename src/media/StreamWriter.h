// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "media/AudioSample.h"
#include "media/HostClock.h"
#include "media/MovieSettings.h"
#include "media/RecordedMovie.h"
#include "media/VideoSample.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace quillo {

class FrameCompositor;

// Encodes one recording into a movie file. Every operation hands its work to the writer's own thread
// ("quillo.recorder") and returns at once, so samples, pauses and finishing keep their order. Frames wait
// for the encoder in a short queue, converted to the movie's 4:2:0 on arrival: when it is full the frame is
// dropped and counted, never queued without bound. With a compositor the writer samples the latest frame on
// its own timer instead: a newer frame replaces one it has not taken yet, so nothing is dropped and at most
// two of the capture's buffers are held. Times are host
// times (HostClock); paused spans are cut out of the movie. The file is a fragmented movie, locked by a
// WritingMarker while it is written: a writer that dies leaves at most its last second unreadable.
// The movie module writes it (FfmpegStreamWriter); the program sees only this side, so that an idle agent
// maps none of the codecs.
class StreamWriter
{
public:
    // Opens path (a free name the caller reserved) and starts writing; loads the movie module first
    // (unavailable, saying why, when it cannot be loaded).
    static Result<std::unique_ptr<StreamWriter>> create(const QString &path, const MovieSettings &settings);
    // A writer whose encoder is open and has run through its first pictures, without a file yet: start()
    // makes it. Takes a few hundred milliseconds (a worker's job during a recording's countdown); loads the
    // movie module first.
    static Result<std::unique_ptr<StreamWriter>> prepare(const MovieSettings &settings);
    // Cancels an unfinished recording (its file is removed).
    virtual ~StreamWriter() = default;
    StreamWriter(const StreamWriter &) = delete;
    StreamWriter &operator=(const StreamWriter &) = delete;

    // Opens path and starts writing with settings (a picture other than the prepared one opens the encoder
    // again). Once; on failure nothing is left at path and the writer is closed.
    virtual Result<void> start(const QString &path, const MovieSettings &settings) = 0;
    // Room for one more frame.
    virtual bool isReadyForFrame() const = 0;
    // Queues a frame; false when it was dropped for want of room (counted).
    virtual bool appendFrame(VideoSample frame) = 0;
    virtual void appendAudio(AudioSample samples) = 0;
    // From now on frames are drawn by the compositor on a fixed-rate timer; a second one is ignored.
    virtual void setCompositor(std::shared_ptr<FrameCompositor> compositor) = 0;
    virtual void pause(HostTime time) = 0;
    virtual void resume(HostTime time) = 0;
    // Ends the movie at stop (samples stamped at or after it stay out; a still screen is shown until it).
    // The future carries the movie, or the Error when nothing usable was written.
    virtual QFuture<Result<RecordedMovie>> finish(std::optional<HostTime> stop) = 0;
    // Stops writing and removes the file.
    virtual void cancel() = 0;

    virtual quint64 droppedFrames() const = 0;
    virtual QString path() const = 0;
    // Why writing stopped early (a full disk, an encoder failure, the file gone), once it has: nothing more
    // is written, and finish() hands back what was kept. From any thread.
    virtual std::optional<Error> failure() const = 0;

    // The composition timer's next due time after the tick due at due ran at now: on the grid of the first
    // tick, so a late wake-up costs no frame; behind by a whole interval or more, the next grid time after
    // now (the missed ticks are not made up in a burst).
    static HostTime nextTick(HostTime due, HostTime now, HostTime interval);

protected:
    StreamWriter() = default;
};

} // namespace quillo
