// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which text engines the agent keeps, with the real engine and a scheduler whose clock only the test moves.
#include "text/TextEngineKeeper.h"

#include "core/DefaultsStore.h"
#include "core/TextPreferences.h"
#include "support/ManualScheduler.h"
#include "text/SecretDetector.h"
#include "text/TextEngineModule.h"
#include "text/TextRecognizer.h"

#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>

#include <memory>

namespace quillo {
namespace {

// Bytes the C library has handed out and not had back, in every arena, in MiB.
double liveHeapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1 << 20);
}

class TextEngineKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The service's own pool is serial too: sweeps run in the order the clock gave them.
        m_workers.setMaxThreadCount(1);
        if (m_reading.languages.isEmpty())
            GTEST_SKIP() << "no text engine installed";
        // The engines are the process's own: start every case from none.
        TextEngine::release(m_reading);
        TextEngine::release(m_secrets);
    }

    void TearDown() override { m_workers.waitForDone(); }

    TextEngineKeeper &keeper()
    {
        if (!m_keeper)
            m_keeper = std::make_unique<TextEngineKeeper>(TextEngineKeeper::Dependencies{
                m_prefs, m_scheduler, [this] { return m_scheduler.now(); }, m_workers});
        return *m_keeper;
    }

    // Moves the clock and waits for the loading or ending it started.
    void advance(qint64 ms)
    {
        m_scheduler.advance(ms);
        m_workers.waitForDone();
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    TextPreferences m_prefs{m_store};
    ManualScheduler m_scheduler;
    QThreadPool m_workers;
    std::unique_ptr<TextEngineKeeper> m_keeper;
    const TextEngine::Options m_reading = TextRecognizer::engineOptions({}, false);
    const TextEngine::Options m_secrets = SecretDetector::engineOptions();
    // A capture reads its secrets on two cores where there are two: both engines stay ready for the next.
    const int m_secretEngines = std::min(2, TextEngine::parallelism());
};

TEST_F(TextEngineKeeperTest, SecretEnginesAreLoadedOnlyWhileAutomaticRedactionIsOn)
{
    keeper().start();
    advance(0);
    EXPECT_EQ(TextEngine::idleEngines(m_reading), 0) << "nothing loaded at start while redaction is off";
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), 0) << "no second engine set while redaction is off";

    m_prefs.setAutoRedact(true);
    advance(0);
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), m_secretEngines);
    // Kept however long the agent idles: every capture is redacted.
    advance(10 * TextEngineKeeper::idleLimit);
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), m_secretEngines);
    // A capture read on every core: the engines beyond those kept end after their minute.
    TextEngine::prepare(m_secrets, TextEngine::parallelism());
    advance(TextEngineKeeper::idleLimit + 2 * TextEngineKeeper::sweepInterval);
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), m_secretEngines);

    m_prefs.setAutoRedact(false);
    advance(0);
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), 0) << "ended as soon as redaction is switched off";
    EXPECT_EQ(TextEngine::idleEngines(m_reading), 0);
}

TEST_F(TextEngineKeeperTest, OnlyTheSecretDetectorsEngineIsLoadedAtStartWhenAutomaticRedactionIsOn)
{
    m_prefs.setAutoRedact(true);
    keeper().start();
    advance(0);
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), m_secretEngines);
    EXPECT_EQ(TextEngine::idleEngines(m_reading), 0) << "a Capture Text loads its own while the user selects";
}

TEST_F(TextEngineKeeperTest, ASelectionForReadingLoadsAPagesEnginesThatTheSweepEndsAgain)
{
    keeper().start();
    advance(0);
    keeper().prepareForReading({});
    advance(0);
    EXPECT_EQ(TextEngine::idleEngines(m_reading), TextEngine::parallelism());
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), 0);
    advance(TextEngineKeeper::idleLimit + 2 * TextEngineKeeper::sweepInterval);
    EXPECT_EQ(TextEngine::idleEngines(m_reading), 0);
}

TEST_F(TextEngineKeeperTest, EnginesUnusedForAMinuteAreEnded)
{
    keeper().start();
    advance(0);
    // A large page read on every core, and Redact Secrets in the editor with automatic redaction off.
    TextEngine::prepare(m_reading, TextEngine::parallelism());
    TextEngine::prepare(m_secrets, 2);
    ASSERT_EQ(TextEngine::idleEngines(m_reading), TextEngine::parallelism());
    ASSERT_EQ(TextEngine::idleEngines(m_secrets), 2);

    // The first sweep after an engine was given back starts its minute.
    advance(TextEngineKeeper::sweepInterval + TextEngineKeeper::idleLimit - 1);
    EXPECT_EQ(TextEngine::idleEngines(m_reading), TextEngine::parallelism()) << "not idle for a minute yet";
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), 2);

    advance(TextEngineKeeper::sweepInterval);
    EXPECT_EQ(TextEngine::idleEngines(m_reading), 0);
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), 0);
}

TEST_F(TextEngineKeeperTest, UseStartsTheMinuteAgainAndTheSecretDetectorsStaysWhileRedactionIsOn)
{
    m_prefs.setAutoRedact(true);
    keeper().start();
    advance(0);
    TextEngine::prepare(m_reading, 1);
    advance(TextEngineKeeper::idleLimit - TextEngineKeeper::sweepInterval);
    ASSERT_EQ(TextEngine::idleEngines(m_reading), 1);

    // Read with just before its minute ends: the minute starts over from the next sweep.
    QImage blank(64, 32, QImage::Format_Grayscale8);
    blank.fill(255);
    ASSERT_TRUE(TextRecognizer::recognizeOnCallingThread(blank));
    advance(TextEngineKeeper::idleLimit);
    EXPECT_EQ(TextEngine::idleEngines(m_reading), 1) << "used less than a minute ago";

    advance(2 * TextEngineKeeper::sweepInterval);
    EXPECT_EQ(TextEngine::idleEngines(m_reading), 0) << "ended a minute after its last use";
    EXPECT_EQ(TextEngine::idleEngines(m_secrets), m_secretEngines) << "every capture still needs them";
}

TEST_F(TextEngineKeeperTest, EndedEnginesLeaveTheirDictionariesNoLonger)
{
    ASSERT_NE(TextEngineModule::functions(), nullptr);
    keeper().start();
    advance(0);
    const double before = liveHeapMiB();
    // Read with and ended twice: what stays must not grow with each round either.
    for (int round = 0; round < 2; ++round) {
        TextEngine::prepare(m_reading, 1);
        ASSERT_EQ(TextEngine::idleEngines(m_reading), 1);
        advance(TextEngineKeeper::idleLimit + 2 * TextEngineKeeper::sweepInterval);
        ASSERT_EQ(TextEngine::idleEngines(m_reading), 0);
    }
    // An engine of the default languages holds about 14 MB, its dictionaries about 4 MB of that.
    EXPECT_LT(liveHeapMiB() - before, 1.0) << "kept after every engine that used it had ended";
}

} // namespace
} // namespace quillo
