// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;
struct spa_source;
struct spa_pod;

namespace quillo {

// A video source on the session's PipeWire daemon, as a desktop's screencast node is: BGRx frames in memory
// buffers (memfd), a band moving down a still picture, fps frames a second stamped with CLOCK_MONOTONIC, on
// a thread loop of its own. Nothing links it: a consumer asks for its node. For the tests and the bench.
class PipeWireTestSource
{
public:
    // frames: how many it sends before the picture stands still (a still screen sends no more); 0: no end.
    PipeWireTestSource(QSize size, int fps, uint64_t frames = 0);
    ~PipeWireTestSource();

    // Connects to the daemon and offers the node; the error text, or empty.
    QString start();
    // The node's id once the daemon made it (0 before).
    uint32_t node() const { return m_node.load(); }
    // Frames sent, and frames not sent because every buffer was still with the consumer.
    uint64_t sent() const { return m_sent.load(); }
    uint64_t starved() const { return m_starved.load(); }

    struct Hooks;

private:
    void onFormat(const spa_pod *param);
    void onState(int state);
    void onProcess();

    QSize m_size;
    int m_fps;
    uint64_t m_frames;
    int m_stride = 0;
    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    pw_stream *m_stream = nullptr;
    spa_source *m_timer = nullptr;
    std::unique_ptr<Hooks> m_hooks;
    uint64_t m_sequence = 0;
    std::atomic<uint32_t> m_node{0};
    std::atomic<uint64_t> m_sent{0};
    std::atomic<uint64_t> m_starved{0};
};

// A socket connected to the session's PipeWire daemon (PIPEWIRE_REMOTE in PIPEWIRE_RUNTIME_DIR or
// XDG_RUNTIME_DIR), as the portal's OpenPipeWireRemote hands one out; -1 when there is none.
int connectToPipeWire();

} // namespace quillo
