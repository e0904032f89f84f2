// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/SpareCanvas.h"

#include "core/KeptPictureBudget.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace quillo {

namespace {

constexpr int pageBytes = 4096;
constexpr int pixelsPerRow = pageBytes / 4;

void dropKept(void *kept)
{
    delete static_cast<QImage *>(kept);
}

// Filled in this many pages at a time, each time after the capture's work: a picture on its way to its file
// must not wait for the cores, nor for the process's memory map that every page fault holds.
constexpr int rowsPerStep = 64;
constexpr std::chrono::milliseconds busyPoll(2);

// Writing a byte of each page maps it; what the pages hold does not matter (the composition clears them).
// False when a later prepare or a release wants none of it any more.
bool touchPages(QImage &block, const std::function<bool()> &busy, const std::function<bool()> &wanted)
{
    for (int top = 0; top < block.height(); top += rowsPerStep) {
        while (busy && busy()) {
            if (!wanted())
                return false;
            std::this_thread::sleep_for(busyPoll);
        }
        for (int row = top; row < std::min(top + rowsPerStep, block.height()); ++row)
            block.scanLine(row)[0] = 0;
    }
    return true;
}

} // namespace

SpareCanvas::SpareCanvas(std::function<bool()> busy, std::chrono::milliseconds keepFor)
    : m_busy(std::move(busy))
{
    // Not at idle priority: on a loaded machine that never ran before the next capture.
    m_filler.setMaxThreadCount(1);
    m_release.setSingleShot(true);
    m_release.setInterval(keepFor);
    QObject::connect(&m_release, &QTimer::timeout, [this] { release(); });
}

SpareCanvas::~SpareCanvas()
{
    release(); // a filler waiting for the cores gives up
    m_filler.clear();
    m_filler.waitForDone();
}

void SpareCanvas::prepare(qsizetype bytes)
{
    if (bytes <= 0 || bytes > maxBytes)
        return;
    release();
    m_release.start();
    quint64 generation = 0;
    {
        const std::lock_guard<std::mutex> held(m_state->lock);
        generation = m_state->generation;
        count(*m_state, bytes);
    }
    const int rows = int((bytes + pageBytes - 1) / pageBytes);
    m_filler.clear();
    m_filler.start([state = m_state, rows, generation, busy = m_busy] {
        const auto wanted = [&state, generation] {
            const std::lock_guard<std::mutex> held(state->lock);
            return state->generation == generation;
        };
        QImage block(pixelsPerRow, rows, QImage::Format_ARGB32_Premultiplied);
        const bool filled = !block.isNull() && touchPages(block, busy, wanted);
        const std::lock_guard<std::mutex> held(state->lock);
        if (state->generation != generation)
            return;
        if (filled)
            std::swap(state->block, block);
        else
            count(*state, 0);
    });
}

SpareCanvas::Taker SpareCanvas::taker() const
{
    return [state = m_state](QSize size) -> QImage {
        const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
        const std::lock_guard<std::mutex> held(state->lock);
        const qsizetype capacity = state->block.sizeInBytes();
        if (bytes <= 0 || bytes > capacity || bytes * 2 < capacity)
            return {};
        auto *kept = new QImage(std::exchange(state->block, QImage()));
        count(*state, 0);
        return QImage(kept->bits(), size.width(), size.height(), size.width() * 4,
                      QImage::Format_ARGB32_Premultiplied, &dropKept, kept);
    };
}

qsizetype SpareCanvas::readyBytes() const
{
    const std::lock_guard<std::mutex> held(m_state->lock);
    return m_state->block.sizeInBytes();
}

void SpareCanvas::waitForReady()
{
    m_filler.waitForDone();
}

void SpareCanvas::release()
{
    m_release.stop();
    QImage dropped; // freed after the lock is let go
    const std::lock_guard<std::mutex> held(m_state->lock);
    dropped = std::exchange(m_state->block, QImage());
    ++m_state->generation;
    count(*m_state, 0);
}

void SpareCanvas::count(State &state, qsizetype bytes)
{
    KeptPictureBudget::addSpareBytes(bytes - state.counted);
    state.counted = bytes;
}

} // namespace quillo
