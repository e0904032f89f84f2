// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace quillo {

// At start: movies in the media folder whose writer died (their marker is held by nobody) are cut to their
// last complete fragment and handed back with their length and the time their recording began. A leftover
// that gives no movie our reader opens (damaged, nothing recorded yet, or a walk that outlasts the whole
// bound on its own) is moved into the folder's "unrecovered" folder, so that it is kept for the user and
// never tried again; an empty one is removed. One bound holds for the whole recovery, and a stop flag (set
// at quit) ends it at the next look at the clock: a leftover not finished then keeps its marker and is
// walked again at the next start. Markers of live writers (another instance) are left alone. The parts a
// GIF encoding killed mid-way leaves (its ".gif-" file and the empty name it had reserved) are removed. File
// work only: run it off the interface thread (runAsync).
class LeftoverRecovery
{
public:
    struct Recovered
    {
        QString movie;
        double duration = 0;
        QDateTime startedAt; // when its recording began (its marker was made); invalid when unknown
    };
    struct Outcome
    {
        std::vector<Recovered> recovered;
        QStringList setAside; // where each unrecovered leftover now is
        int left = 0;         // leftovers not finished (stopped, or out of time): walked again next start
    };
    static constexpr std::chrono::milliseconds defaultBound{10000};

    struct Limits
    {
        std::chrono::milliseconds bound = defaultBound; // for the whole recovery
        // Read by the worker; whoever quits sets it. None: never stopped.
        std::shared_ptr<const std::atomic_bool> stop;
    };

    static QString setAsideFolder(const QString &mediaFolder);
    // Lists the markers and works at once.
    static Outcome run(const QString &mediaFolder) { return run(mediaFolder, Limits()); }
    static Outcome run(const QString &mediaFolder, const Limits &limits);
    // Lists the markers now (before any recording of ours can start) and works on a worker.
    static QFuture<Result<Outcome>> runAsync(const QString &mediaFolder, const Limits &limits);

private:
    static QStringList markersIn(const QString &mediaFolder);
    static QStringList gifPartsIn(const QString &mediaFolder);
    static Outcome recover(const QString &mediaFolder, const QStringList &markers,
                           const QStringList &gifParts, const Limits &limits);
};

} // namespace quillo
