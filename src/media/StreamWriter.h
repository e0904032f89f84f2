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
class StreamWriter
{
public:
    // Opens path (a free name the caller reserved) and starts writing.
    static Result<std::unique_ptr<StreamWriter>> create(const QString &path, const MovieSettings &settings);
    // Cancels an unfinished recording (its file is removed).
    ~StreamWriter();
    StreamWriter(const StreamWriter &) = delete;
    StreamWriter &operator=(const StreamWriter &) = delete;

    // Room for one more frame.
    bool isReadyForFrame() const;
    // Queues a frame; false when it was dropped for want of room (counted).
    bool appendFrame(VideoSample frame);
    void appendAudio(AudioSample samples);
    // From now on frames are drawn by the compositor on a fixed-rate timer; a second one is ignored.
    void setCompositor(std::shared_ptr<FrameCompositor> compositor);
    void pause(HostTime time);
    void resume(HostTime time);
    // Ends the movie at stop (samples stamped at or after it stay out; a still screen is shown until it).
    // The future carries the movie, or the Error when nothing usable was written.
    QFuture<Result<RecordedMovie>> finish(std::optional<HostTime> stop);
    // Stops writing and removes the file.
    void cancel();

    quint64 droppedFrames() const;
    QString path() const;

    // The composition timer's next due time after the tick due at due ran at now: on the grid of the first
    // tick, so a late wake-up costs no frame; behind by a whole interval or more, the next grid time after
    // now (the missed ticks are not made up in a burst).
    static HostTime nextTick(HostTime due, HostTime now, HostTime interval);

private:
    struct State;
    explicit StreamWriter(std::unique_ptr<State> state);
    bool handOverLatest(VideoSample frame);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
