// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/BandTeam.h"

#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace quillo {

struct BandTeam::Shared
{
    explicit Shared(Reader reader) : read(std::move(reader)) {}

    struct Waiting
    {
        qsizetype index;
        QImage band;
    };

    // Reads the next waiting band with the lock released; the lock is held again on return.
    void readNext(std::unique_lock<std::mutex> &lock)
    {
        Waiting next = std::move(waiting.front());
        waiting.pop_front();
        ++reading;
        lock.unlock();
        std::optional<QList<TextObservation>> lines = read(next.band);
        next.band = QImage();
        lock.lock();
        --reading;
        if (lines)
            results[next.index] = std::move(*lines);
        else
            failed = true;
        changed.notify_all();
    }

    void help()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return closed || failed || !waiting.empty() || allAdded; });
            if (closed || failed || waiting.empty())
                return;
            readNext(lock);
        }
    }

    const Reader read;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Waiting> waiting;
    QList<QList<TextObservation>> results;
    int reading = 0;
    int readers = 1; // the calling thread and the helpers that started
    bool failed = false;
    bool allAdded = false;
    bool closed = false; // finish() returned: read may refer to what is gone
};

BandTeam::BandTeam(Reader read, QThreadPool &helpers) : m_shared(std::make_shared<Shared>(std::move(read)))
{
    // Only threads free now: a helper queued behind other work could start after the page is read.
    for (int i = 0; i < helpers.maxThreadCount(); ++i) {
        if (!helpers.tryStart([shared = m_shared] { shared->help(); }))
            break;
        ++m_helpers;
    }
    const std::lock_guard lock(m_shared->mutex);
    m_shared->readers += m_helpers;
}

BandTeam::~BandTeam()
{
    if (!m_shared->closed)
        (void)finish();
}

bool BandTeam::add(QImage band)
{
    Shared &shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    if (shared.failed)
        return false;
    shared.waiting.push_back({shared.results.size(), std::move(band)});
    shared.results.append(QList<TextObservation>());
    shared.changed.notify_all();
    // One band waiting for each reader at most, so that the pixels held stay a few bands.
    while (!shared.failed && qsizetype(shared.waiting.size()) + shared.reading > shared.readers) {
        if (!shared.waiting.empty())
            shared.readNext(lock);
        else
            shared.changed.wait(lock);
    }
    return !shared.failed;
}

std::optional<QList<QList<TextObservation>>> BandTeam::finish()
{
    Shared &shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    shared.allAdded = true;
    shared.changed.notify_all();
    while (!shared.failed && !shared.waiting.empty())
        shared.readNext(lock);
    shared.changed.wait(lock, [&shared] { return shared.reading == 0; });
    shared.closed = true;
    shared.waiting.clear();
    shared.changed.notify_all();
    if (shared.failed)
        return std::nullopt;
    return std::move(shared.results);
}

} // namespace quillo
