// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace quillo {

// At start: movies in the media folder whose writer died (their marker is held by nobody) are cut to their
// last complete fragment and handed back with their length. A leftover that gives no movie our reader opens
// (damaged, nothing recorded yet, or a walk that outlasts its time) is moved into the folder's
// "unrecovered" folder, so that it is kept for the user and never tried again; an empty one is removed.
// Markers of live writers (another instance) are left alone. File work only: run it off the interface
// thread (runAsync).
class LeftoverRecovery
{
public:
    struct Recovered
    {
        QString movie;
        double duration = 0;
    };
    struct Outcome
    {
        std::vector<Recovered> recovered;
        QStringList setAside; // where each unrecovered leftover now is
    };

    static constexpr std::chrono::milliseconds defaultBound{10000};

    static QString setAsideFolder(const QString &mediaFolder);
    // perLeftover bounds the walk over each file's boxes. Lists the markers and works at once.
    static Outcome run(const QString &mediaFolder, std::chrono::milliseconds perLeftover = defaultBound);
    // Lists the markers now (before any recording of ours can start) and works on a worker.
    static QFuture<Result<Outcome>> runAsync(const QString &mediaFolder);

private:
    static QStringList markersIn(const QString &mediaFolder);
    static Outcome recover(const QString &mediaFolder, const QStringList &markers,
                           std::chrono::milliseconds perLeftover = defaultBound);
};

} // namespace quillo
