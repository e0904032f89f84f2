// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QDeadlineTimer>
#include <QString>

#include <atomic>

namespace quillo {

// Recovers a fragmented movie whose writer stopped mid-way (killed, or the disk filled): the file is cut
// after its last complete fragment (or its complete index), leaving a movie every player reads.
class FragmentCutter
{
public:
    struct Cut
    {
        qint64 size = 0;   // bytes kept
        int fragments = 0; // complete fragments in what was kept
    };
    // An unreadable Error when the file does not start as a fragmented movie (no header and track list); a
    // failed Error, the file left as it was, when the walk over its boxes outlasts the deadline; a cancelled
    // one, the file left as it was, when stop is set during the walk.
    static Result<Cut> cutToLastFragment(const QString &path,
                                         QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever),
                                         const std::atomic_bool *stop = nullptr);
    // What cutToLastFragment would keep, the file left as it is.
    static Result<Cut> lastFragment(const QString &path,
                                    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever),
                                    const std::atomic_bool *stop = nullptr);
};

} // namespace quillo
