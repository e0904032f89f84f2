// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace quillo {

// One frame of a running screen stream: 32-bit BGRA pixels (Format_RGB32) stamped with the CLOCK_MONOTONIC
// time it was read. The image may share memory with the backend; it goes back to the backend's pool when
// the last copy is gone, so a consumer that holds frames starves the stream (which then drops and counts).
struct StreamFrame
{
    QImage image;
    std::chrono::nanoseconds hostTime{0};
    // Taken before the stream's start and stamped with the start: it may show what was on screen then.
    bool takenBeforeStart = false;
};

// The screen of one display region as a stream of frames, delivered on the backend's capture thread. Frames
// come only when something changed (the picture or the pointer), at most fps a second: a still screen gives
// none. Shaped for X11 (damage and shared memory) and a portal screencast alike.
class FrameStream : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString display; // the platform's name of the display (Qt's screen name)
        QRect pixels;    // the region in the display's own pixels
        int fps = 60;
        bool showCursor = true;
        bool showClicks = true;
        bool hideDesktopIcons = false;
        // The desktop's permission kept from the last recording (empty: none), so that it need not ask again.
        QString restoreToken;
    };
    // What a stream needs before it can start: the desktop's consent, which may be a chooser the user
    // answers.
    struct Preparation
    {
        enum class Outcome {
            ready,     // start() may be called
            cancelled, // the user closed the desktop's chooser: nothing to report
            failed,    // message says why
        };
        Outcome outcome = Outcome::ready;
        QString message;
    };
    // Called on the capture thread; it must return quickly (hand the frame on, never wait).
    using Sink = std::function<void(StreamFrame)>;

    using QObject::QObject;
    ~FrameStream() override = default;

    // Asks for what start() needs; answers once, on the main thread, maybe before returning, never after
    // the stream is destroyed. Streams that need nothing are ready at once.
    virtual void prepare(std::function<void(Preparation)> done) { done(Preparation{}); }
    // The permission to keep for the next recording once prepared (empty: nothing to keep). Never logged.
    virtual QString restoreToken() const { return {}; }
    // Starts capturing into sink; the error text when it cannot start (nothing is delivered then).
    virtual QString start(Sink sink) = 0;
    // Ends capturing; once it returns the sink is never called again. Safe to call twice.
    virtual void stop() = 0;
    // Frames dropped because every buffer was still held downstream.
    virtual quint64 droppedFrames() const = 0;

signals:
    // The stream ended by itself (the display went away, the server closed); from any thread.
    void failed(const QString &message);
};

// Opens frame streams; null where the session cannot record its screen.
class FrameStreamBackend
{
public:
    virtual ~FrameStreamBackend() = default;
    // Our own panels (marked excluded) are left out of the frames.
    virtual bool excludesOwnWindows() const = 0;
    virtual std::unique_ptr<FrameStream> open(const FrameStream::Options &options) = 0;
};

} // namespace quillo
