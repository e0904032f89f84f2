// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FrameStream.h"
#include "platform/wayland/ScreenCastCrop.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;
struct spa_pod;

namespace quillo {

// A screencast node of PipeWire as a frame stream: the remote's descriptor is connected on a thread loop of
// our own, the stream takes 32-bit memory buffers (BGRx, BGRA, RGBx or RGBA; never DMA-BUF), and each
// buffer's region is copied once into one of a few pooled frames, stamped with the buffer's presentation
// time (CLOCK_MONOTONIC) or, without one, its arrival. When every pooled frame is still held downstream the
// buffer is dropped and counted. The desktop sends buffers only when the screen changes: a still screen gives
// one frame. A change of the stream's size or the node going away ends the stream with failed().
class PipeWireFrameStream final : public FrameStream
{
    Q_OBJECT

public:
    static constexpr int poolSize = 4;

    // regionPixels: what to record, in the display's pixels.
    PipeWireFrameStream(QRect regionPixels, QSize displayPixels, Options options);
    // fd: the PipeWire remote (the portal's, or any socket connected to a PipeWire daemon), owned from here
    // on.
    PipeWireFrameStream(int fd, quint32 node, QRect regionPixels, QSize displayPixels, Options options);
    ~PipeWireFrameStream() override;

    // Makes PipeWire's loop and context (loading its configuration and modules takes tens of milliseconds)
    // and the first pooled frames, their memory touched (fresh pages cost a fault each on the first copy), on
    // a thread of its own, so that this overlaps the portal's handshake; returns at once. start() does it
    // when not done yet.
    void warmUp();
    // The remote and node to stream from, once the portal named them; fd is owned from here on.
    void setRemote(int fd, quint32 node);
    // Connects to the node and negotiates its format and buffers, so that this overlaps what the caller
    // prepares before start(); the buffers that arrive meanwhile wait, and start() takes the newest (a still
    // screen sends no other). start() does it when not done yet. An empty answer when it went out.
    QString connectToNode();

    QString start(Sink sink) override;
    void stop() override;
    quint64 droppedFrames() const override { return m_dropped.load(); }
    quint64 deliveredFrames() const { return m_delivered.load(); }
    // The time spent in the stream's own work on the delivered frames (taking the buffer, the cut and copy,
    // giving the buffer back), the sink's time not included.
    std::chrono::nanoseconds handlingTime() const { return std::chrono::nanoseconds(m_handlingNs.load()); }
    // When (CLOCK_MONOTONIC) the stream first reached the streaming state, 0 before.
    std::chrono::nanoseconds streamingSince() const
    {
        return std::chrono::nanoseconds(m_streamingSinceNs.load());
    }

    // The stamp of a buffer: its presentation time when the source gave a plausible one (within a minute of
    // the arrival, on the same clock), else the arrival.
    static std::chrono::nanoseconds frameTime(std::optional<qint64> pts, std::chrono::nanoseconds arrival);

    // The thread loop's callbacks.
    struct Hooks;

private:
    void onFormat(const spa_pod *param);
    void onProcess();
    void onState(int old, int state, const char *error);
    void fail(const QString &message);
    QImage *freeFrame();
    // On the warm-up thread: the loop and context, the loop's own thread started, then the first frames.
    void warmUpOffThread();
    // Until the loop and context are made (or failed); they are then visible to the caller.
    void waitForLoop();
    // Until the warm-up thread ended.
    void finishWarmUp();
    // On the loop's thread while no frame is held downstream: the warm-up's frames when ready and fitting.
    void adoptWarmPool(QSize frameSize);

    int m_fd;
    quint32 m_node;
    QRect m_region;
    QSize m_displayPixels;
    Options m_options;
    Sink m_sink;
    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    pw_stream *m_stream = nullptr;
    std::unique_ptr<Hooks> m_hooks;
    // The warm-up: its thread, started once, and what it hands over under the mutex.
    std::thread m_warmingUp;
    bool m_warmUpStarted = false;
    std::mutex m_warmMutex;
    std::condition_variable m_warmChanged;
    bool m_loopMade = false;
    QList<QImage> m_warmPool;
    // Set on the loop's thread while it holds the loop's lock.
    std::optional<QSize> m_bufferSize;
    std::optional<QRect> m_crop;
    ScreenCastCrop::Order m_order = ScreenCastCrop::Order::bgr;
    QList<QImage> m_pool;
    bool m_streaming = false;
    // Set under the loop's lock by start(); until then buffers wait and failures are kept for start().
    bool m_started = false;
    std::chrono::nanoseconds m_startedAt{0};
    QString m_failure;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_failed{false};
    std::atomic<quint64> m_dropped{0};
    std::atomic<quint64> m_delivered{0};
    std::atomic<qint64> m_handlingNs{0};
    std::atomic<qint64> m_streamingSinceNs{0};
};

} // namespace quillo
