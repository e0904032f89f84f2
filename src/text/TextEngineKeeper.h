// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextEngine.h"

#include <QObject>

#include <functional>

class QThreadPool;

namespace quillo {

class Scheduler;
class TextPreferences;

// Which text engines the resident agent keeps loaded. None from the start while automatic redaction is off
// (a Capture Text selection loads a page's engines while the user selects), then one engine of the default
// languages after the first use, until it has lain unused for keptIdleLimit; one for secret
// detection only while automatic redaction is on (ended as soon as it is switched off); every other engine
// ended after idleLimit unused. Each sweep gives the memory freed meanwhile back to the system. Loading and
// ending run on the given worker pool, never on the main thread.
class TextEngineKeeper : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        const TextPreferences &prefs;
        Scheduler &scheduler; // the sweep's timer
        // Milliseconds of a monotonic clock; tests pass the scheduler's own.
        std::function<qint64()> clock;
        QThreadPool &workers; // serial: sweeps must run in the order the clock gave them
    };

    static constexpr qint64 idleLimit = 60000;
    // The kept reading engine pays for a quick read soon after the last one; after this long the next
    // Capture Text loads its engines during the selection, as the first of a session does.
    static constexpr qint64 keptIdleLimit = 5 * 60000;
    static constexpr qint64 sweepInterval = 15000;

    explicit TextEngineKeeper(Dependencies dependencies, QObject *parent = nullptr);

    // Loads the engines kept from the start (only with automatic redaction on) and begins sweeping.
    void start();

    // Loads as many engines of these languages as a page is read with (a read that starts before they are
    // loaded loads what it still lacks itself); the sweep ends them again once unused.
    void prepareForReading(const QStringList &languages);

    // The engine sets a sweep keeps for these settings: all of them while used within keptIdleLimit,
    // else only the secret detector's (which every capture needs while automatic redaction is on).
    static QList<TextEngine::Kept> keptSets(bool autoRedact, bool longIdle = false);

private:
    void autoRedactChanged();
    void scheduleSweep();
    void sweep();

    Dependencies m_deps;
    bool m_started = false;
};

} // namespace quillo
