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

// Which text engines the resident agent keeps loaded: secretEngines for secret detection while automatic
// redaction is on (ended as soon as it is switched off), and no other once it has lain unused for idleLimit.
// A Capture Text selection loads a page's engines while the user selects, so the first read after idling
// waits for none. Each sweep gives the memory freed meanwhile back to the system. Loading and ending run on
// the given worker pool, never on the main thread.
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
    static constexpr qint64 sweepInterval = 15000;
    // A capture's secrets are read on two cores at least: with only one engine kept, the first capture of a
    // fresh agent and the first after idling loaded the second while it read (100-200 ms later). Each costs
    // about 17 MB, paid only by those who turned automatic redaction on; more cores load theirs side by side.
    static constexpr int secretEngines = 2;

    explicit TextEngineKeeper(Dependencies dependencies, QObject *parent = nullptr);

    // Loads the secret detector's engine when automatic redaction is on, and begins sweeping.
    void start();

    // Loads as many engines of these languages as a page is read with (a read that starts before they are
    // loaded loads what it still lacks itself); the sweep ends them again once unused.
    void prepareForReading(const QStringList &languages);

    // The engine sets a sweep keeps for these settings: the secret detector's while automatic redaction is
    // on (every capture needs them), as many as a capture reads with up to secretEngines, else none.
    static QList<TextEngine::Kept> keptSets(bool autoRedact);

private:
    void autoRedactChanged();
    void prepareKept();
    void scheduleSweep();
    void sweep();

    Dependencies m_deps;
    bool m_started = false;
};

} // namespace quillo
