// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace quillo {

template <typename T> struct WorkerAnswerOf
{
    using type = Result<T>;
};
template <typename T> struct WorkerAnswerOf<Result<T>>
{
    using type = Result<T>;
};
// What a job's future carries: its answer as a Result (an answer that is a Result already stays as it is).
template <typename T> using WorkerAnswer = typename WorkerAnswerOf<T>::type;

// Calls work() and answers what it returned; an exception it throws is caught here and answered as an
// Error (Error::unexpected), so that it never reaches the thread pool, where it would end the process.
template <typename Work> auto guardedCall(Work &work) -> WorkerAnswer<std::invoke_result_t<Work &>>
{
    using Answer = WorkerAnswer<std::invoke_result_t<Work &>>;
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
            work();
            return Answer();
        } else {
            return Answer(work());
        }
    } catch (const std::exception &exception) {
        return Answer(Error::unexpected(exception.what()));
    } catch (...) {
        return Answer(Error::unexpected(nullptr));
    }
}

// Runs work() on a thread of the global pool; the future carries its answer as a Result, or the Error of an
// exception work threw. Work must not touch main-thread objects: hand it plain values (QImage copies are
// cheap and safe to share across threads).
template <typename Work> auto runOnWorker(Work work) -> QFuture<WorkerAnswer<std::invoke_result_t<Work &>>>
{
    using Answer = WorkerAnswer<std::invoke_result_t<Work &>>;
    auto promise = std::make_shared<QPromise<Answer>>();
    QFuture<Answer> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work]() mutable {
        promise->addResult(guardedCall(work));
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

// The same for a future of Results: a future that carries none gives use an Error of kind cancelled.
template <typename T, typename Use>
QFuture<void> thenOn(const QFuture<Result<T>> &future, QObject *context, Use use)
{
    return thenOn(future, context, Result<T>(Error::cancelled()), std::move(use));
}

} // namespace quillo
