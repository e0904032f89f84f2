// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextEngineKeeper.h"

#include "core/BandWorkers.h"
#include "core/TextPreferences.h"
#include "platform/FreedMemory.h"
#include "text/SecretDetector.h"
#include "text/TextEngineModule.h"
#include "text/TextRecognizer.h"
#include "ui/Scheduler.h"

#include <QThreadPool>

#include <algorithm>

namespace quillo {

TextEngineKeeper::TextEngineKeeper(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    connect(&m_deps.prefs, &TextPreferences::autoRedactChanged, this, &TextEngineKeeper::autoRedactChanged);
}

QList<TextEngine::Kept> TextEngineKeeper::keptSets(bool autoRedact)
{
    if (!autoRedact)
        return {};
    return {{SecretDetector::engineOptions(), std::min(secretEngines, TextEngine::parallelism())}};
}

void TextEngineKeeper::start()
{
    if (m_started)
        return;
    m_started = true;
    // While automatic redaction is off nothing is loaded until the first reading is asked for (a Capture
    // Text selection loads its engines while the user selects): an idle agent maps none of the engines'
    // libraries. With it on, every capture is read for secrets.
    if (m_deps.prefs.autoRedact())
        prepareKept();
    scheduleSweep();
}

void TextEngineKeeper::prepareKept()
{
    m_deps.workers.start([] {
        for (const TextEngine::Kept &set : keptSets(true)) {
            if (!set.options.languages.isEmpty())
                TextEngine::prepare(set.options, set.count);
        }
    });
}

void TextEngineKeeper::prepareForReading(const QStringList &languages)
{
    m_deps.workers.start([languages] {
        const TextEngine::Options options = TextRecognizer::engineOptions(languages, false);
        if (!options.languages.isEmpty())
            TextEngine::prepare(options, TextEngine::parallelism());
    });
}

void TextEngineKeeper::autoRedactChanged()
{
    if (!m_started)
        return;
    if (m_deps.prefs.autoRedact()) {
        prepareKept();
        return;
    }
    m_deps.workers.start([] {
        if (TextEngineModule::loaded() && TextEngine::release(SecretDetector::engineOptions()) > 0) {
            TextEngineModule::pageOutUnused();
            FreedMemory::returnToSystem();
        }
    });
}

void TextEngineKeeper::scheduleSweep()
{
    m_deps.scheduler.schedule(sweepInterval, this, [this] {
        sweep();
        scheduleSweep();
    });
}

void TextEngineKeeper::sweep()
{
    const qint64 now = m_deps.clock();
    const bool autoRedact = m_deps.prefs.autoRedact();
    // Given back on every sweep, engines ended or not: the C library keeps what a capture's full-size
    // buffers, encodes and reads freed (measured: 20 MB after twenty 1080p captures), and the sweep is the
    // agent's one wake-up on a worker anyway.
    m_deps.workers.start([now, autoRedact] {
        // The kept sets' languages are the engine's to say: not asked while no engine was ever loaded.
        if (TextEngineModule::loaded() && TextEngine::sweep(now, idleLimit, keptSets(autoRedact)) > 0)
            TextEngineModule::pageOutUnused();
        // Each worker's arena keeps up to 64 MB free at its end, given back only from a thread using it.
        FreedMemory::returnToSystem(*QThreadPool::globalInstance());
        BandWorkers::returnFreedMemory();
    });
}

} // namespace quillo
