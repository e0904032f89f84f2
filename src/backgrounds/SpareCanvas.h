// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace quillo {

// The memory of the next composed picture, made ready while nothing else runs. A picture that outlives its
// capture (a Quick Access card keeps it for seconds) keeps its memory from the next capture, whose picture
// would then fault in fresh pages on the way to its file: 20-50 ms at 1080p. One spare at a time, at most
// maxBytes; it goes when taken or after keepFor unused. It counts against KeptPictureBudget.
class SpareCanvas
{
public:
    static constexpr qsizetype maxBytes = 64 * 1024 * 1024;
    // Hands out the spare as a canvas of the asked size (any thread): a null image when none is ready, it is
    // too small, or more than twice the size (a small picture would keep a large block).
    using Taker = std::function<QImage(QSize)>;

    // busy tells whether a capture's work runs (any thread): the spare's pages wait for it, so that they
    // never compete with a picture on its way to its file. Left empty, nothing waits.
    explicit SpareCanvas(std::function<bool()> busy = {},
                         std::chrono::milliseconds keepFor = std::chrono::seconds(30));
    ~SpareCanvas();
    SpareCanvas(const SpareCanvas &) = delete;
    SpareCanvas &operator=(const SpareCanvas &) = delete;

    // Main thread: makes a spare of bytes ready on a thread of its own, in place of any kept one.
    void prepare(qsizetype bytes);
    Taker taker() const;
    // Bytes of the spare made ready and not taken yet.
    qsizetype readyBytes() const;
    // Waits for a spare being made (tests, quit).
    void waitForReady();

private:
    struct State
    {
        std::mutex lock;
        // Rows of one page each, every page touched; a canvas is laid over its bytes.
        QImage block;
        // Which prepare the filler's block is for: a later prepare or a release wants none of the earlier.
        quint64 generation = 0;
        // What this spare counts against the kept pictures' budget: its size from prepare until it is
        // taken or dropped.
        qsizetype counted = 0;
    };
    // Under the state's lock.
    static void count(State &state, qsizetype bytes);
    // Drops the spare and wants none until the next prepare.
    void release();

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::function<bool()> m_busy;
    QThreadPool m_filler;
    QTimer m_release;
};

} // namespace quillo
