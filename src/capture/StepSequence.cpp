// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/StepSequence.h"

#include "core/AsyncTask.h"

#include <QPointer>
#include <QPromise>

#include <memory>

namespace quillo {

namespace {

struct Progress
{
    QList<StepSequence::Step> steps;
    qsizetype next = 0;
    QPointer<QObject> context;
    QPromise<void> promise;
};

void advance(const std::shared_ptr<Progress> &progress)
{
    while (progress->context) {
        if (progress->next == progress->steps.size()) {
            progress->promise.finish();
            return;
        }
        const StepSequence::Step step = progress->steps.at(progress->next++);
        const QFuture<void> done = step();
        // A step with nothing to wait for leads straight on: a turn of the event loop per step would let
        // everything else queued there (a flash's repaint, say) come between the capture and its file.
        if (!done.isFinished()) {
            whenFinished(done, progress->context.data(),
                         [progress](const QFuture<void> &) { advance(progress); });
            return;
        }
    }
    // Without its context the progress is dropped, which cancels the promise.
}

} // namespace

QFuture<void> StepSequence::run(QList<Step> steps, QObject *context)
{
    auto progress = std::make_shared<Progress>();
    progress->steps = std::move(steps);
    progress->context = context;
    QFuture<void> future = progress->promise.future();
    progress->promise.start();
    advance(progress);
    return future;
}

} // namespace quillo
