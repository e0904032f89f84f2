// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace quillo {

// Runs work() on a thread of the global pool; the future carries its answer. Work must not touch
// main-thread objects: hand it plain values (QImage copies are cheap and safe to share across threads).
template <typename Work> auto runOnWorker(Work work) -> QFuture<std::invoke_result_t<Work>>
{
    using Answer = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Answer>>();
    QFuture<Answer> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work]() mutable {
        if constexpr (std::is_void_v<Answer>) {
            work();
        } else {
            promise->addResult(work());
        }
        promise->finish();
    });
    return future;
}

// Calls done(future) on context's thread once the future has finished, also when it was cancelled (a
// continuation made with then() would never run then, stalling whoever waits). Nothing is called when
// context is gone by then.
template <typename T, typename Done> void whenFinished(const QFuture<T> &future, QObject *context, Done done)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->future());
                     });
    watcher->setFuture(future);
}

// The answer of a finished future, or fallback when it carries none (cancelled, or the producer gave up).
template <typename T> T answerOr(const QFuture<T> &future, T fallback)
{
    return future.resultCount() > 0 ? future.result() : std::move(fallback);
}

// Runs use(answer) on context's thread once future has finished (use gets fallback when the future carries
// no answer); the returned future finishes after use has run, or ends cancelled when context is gone.
template <typename T, typename Use>
QFuture<void> thenOn(const QFuture<T> &future, QObject *context, T fallback, Use use)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> next = promise->future();
    promise->start();
    whenFinished(future, context, [promise, fallback, use](const QFuture<T> &finished) mutable {
        use(answerOr(finished, std::move(fallback)));
        promise->finish();
    });
    return next;
}

} // namespace quillo
