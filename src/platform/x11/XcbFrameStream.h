// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FrameStream.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <atomic>
#include <thread>

namespace quillo {

// A region of the root window as a frame stream, on a capture thread with a connection of its own (so that
// damage and cursor events never mix with Qt's). Damage on the root says when the region changed; the
// pointer is read each tick. Each tick (an absolute CLOCK_MONOTONIC deadline, 1/fps apart) with something
// new brings one of bufferCount shared-memory frames up to date, copying only the damage that frame has
// not seen; when every frame is still held downstream the tick is dropped and counted. Our own marked windows
// are left out (rebuilt from what lies beneath). The cursor image is fetched only when it changes and drawn
// over the frame, with a ring where a button was pressed (XInput 2 raw events, selected only while
// streaming).
class XcbFrameStream final : public FrameStream
{
    Q_OBJECT

public:
    static constexpr int bufferCount = 3;
    static constexpr double clickRingSeconds = 0.4;

    // rootPixels: the region in root pixels. markOwner: the connection whose windows carry our capture
    // mark (Qt's), used only to compare resource ids.
    XcbFrameStream(QByteArray displayName, xcb_connection_t *markOwner, QRect rootPixels, Options options);
    ~XcbFrameStream() override;

    QString start(Sink sink) override;
    void stop() override;
    quint64 droppedFrames() const override { return m_dropped.load(); }
    // Screen pixels copied so far: with damage tracking only what changed.
    quint64 copiedPixels() const { return m_copied.load(); }

    // The capture thread's connection and state.
    struct Capture;

private:
    void run(Capture &capture);

    QByteArray m_displayName;
    xcb_connection_t *m_markOwner;
    QRect m_rootPixels;
    Options m_options;
    Sink m_sink;
    // Made and destroyed on the thread that starts and stops the stream: its image reader's timer belongs
    // to that thread and cannot be stopped from the capture thread.
    std::unique_ptr<Capture> m_capture;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<quint64> m_dropped{0};
    std::atomic<quint64> m_copied{0};
};

// Opens X11 frame streams for Qt's displays.
class XcbFrameStreamBackend final : public FrameStreamBackend
{
public:
    XcbFrameStreamBackend(QByteArray displayName, xcb_connection_t *markOwner)
        : m_displayName(std::move(displayName)), m_markOwner(markOwner)
    {
    }
    bool excludesOwnWindows() const override { return true; }
    // Null for a display Qt does not know.
    std::unique_ptr<FrameStream> open(const FrameStream::Options &options) override;

private:
    QByteArray m_displayName;
    xcb_connection_t *m_markOwner;
};

} // namespace quillo
