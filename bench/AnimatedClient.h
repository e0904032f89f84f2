// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

#include <xcb/xcb.h>

#include <atomic>
#include <thread>

namespace quillo {

// Another program drawing at fps: a window at the top-left corner of the screen whose colour changes every
// frame (the whole window is damaged each time: the worst case for the frame stream). It draws on its own
// connection and thread.
class AnimatedClient
{
public:
    AnimatedClient(QSize size, int fps);
    ~AnimatedClient();
    AnimatedClient(const AnimatedClient &) = delete;
    AnimatedClient &operator=(const AnimatedClient &) = delete;

    QSize rootSize() const { return m_rootSize; }
    // False: the window keeps its colour (a still screen).
    void setRunning(bool running) { m_running = running; }

private:
    void run(int fps);

    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
    QSize m_rootSize;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{true};
};

} // namespace quillo
