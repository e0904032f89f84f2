// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BandWorkers.h"

#include "platform/FreedMemory.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace quillo {

namespace {

// Kept between pictures: captures come seconds apart, and a thread started afresh under load may come
// after the calling thread has painted every band.
QThreadPool &pool()
{
    static QThreadPool *made = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(BandWorkers::helpers());
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return *made;
}

} // namespace

int BandWorkers::helpers()
{
    return std::max(1, QThread::idealThreadCount() - 1);
}

void BandWorkers::returnFreedMemory()
{
    FreedMemory::returnToSystem(pool());
}

void BandWorkers::run(int count, const std::function<void(int band)> &paint)
{
    run(count, paint, helpers());
}

void BandWorkers::run(int count, const std::function<void(int band)> &paint, int most)
{
    if (count <= 0)
        return;
    // Bands go to whichever thread asks next, so a helper that starts late finds none left and the calling
    // thread waits only for bands a helper is painting, never for a helper to be scheduled.
    struct Shared
    {
        std::atomic<int> next{0};
        QSemaphore painted;
    };
    const auto shared = std::make_shared<Shared>();
    // paint lives in the caller's frame: it is touched only while a band is unpainted, so while run waits.
    const std::function<void(int)> *work = &paint;
    const auto take = [shared, work, count] {
        for (int band = shared->next++; band < count; band = shared->next++) {
            (*work)(band);
            shared->painted.release();
        }
    };
    for (int i = std::min({most, helpers(), count - 1}); i > 0; --i)
        pool().start(take);
    take();
    shared->painted.acquire(count);
}

} // namespace quillo
