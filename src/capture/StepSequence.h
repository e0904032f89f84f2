// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QList>

#include <functional>

class QObject;

namespace quillo {

// Asynchronous steps run strictly one after the other: a step is called only once the one before has
// finished, so it reads its settings when its turn comes and two steps never overlap.
class StepSequence
{
public:
    using Step = std::function<QFuture<void>()>;

    // Runs the steps on context's thread; the future finishes after the last one. When context is
    // destroyed midway, the remaining steps are dropped and the future ends cancelled.
    static QFuture<void> run(QList<Step> steps, QObject *context);
};

} // namespace quillo
