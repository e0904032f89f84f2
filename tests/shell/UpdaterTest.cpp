// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Updater.h"
#include "core/DefaultsStore.h"
#include "core/GeneralPreferences.h"
#include "core/PreferenceKeys.h"
#include "shell/ReleaseFeedChecker.h"
#include "support/ManualScheduler.h"
#include "support/ShellDoubles.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

class UpdaterTest : public ::testing::Test
{
protected:
    UpdaterTest()
        : m_store(m_dir.filePath(QStringLiteral("settings.json"))), m_prefs(m_store),
          m_updater(&m_layer, m_prefs, m_scheduler, [this] { return m_idle; })
    {
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store;
    GeneralPreferences m_prefs;
    FakeUpdateChecker m_layer;
    ManualScheduler m_scheduler;
    bool m_idle = true;
    Updater m_updater;
    int m_installs = 0;
};

TEST_F(UpdaterTest, StartHandsTheAutomaticSwitchToTheLayerAndFollowsIt)
{
    m_prefs.setAutoUpdate(false);
    EXPECT_EQ(m_updater.controller(), nullptr);
    m_updater.checkForUpdates(); // no controller yet: nothing
    EXPECT_EQ(m_layer.userChecks, 0);
    m_updater.start();
    EXPECT_TRUE(m_layer.started);
    EXPECT_EQ(m_layer.delegate, &m_updater);
    EXPECT_EQ(m_layer.automatic, false);
    m_prefs.setAutoUpdate(true);
    EXPECT_EQ(m_layer.automatic, true);
    m_updater.checkForUpdates();
    EXPECT_EQ(m_layer.userChecks, 1);
}

TEST_F(UpdaterTest, AvailabilityFollowsTheLatestReport)
{
    QSignalSpy changed(&m_updater, &Updater::updateAvailableChanged);
    m_updater.didFindValidUpdate();
    m_updater.didFindValidUpdate();
    EXPECT_TRUE(m_updater.updateAvailable());
    m_updater.didNotFindUpdate();
    EXPECT_FALSE(m_updater.updateAvailable());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(UpdaterTest, ReadyUpdateInstallsAtOnceWhenIdle)
{
    EXPECT_TRUE(m_updater.willInstallOnQuit([this] { ++m_installs; }));
    EXPECT_EQ(m_installs, 1);
    EXPECT_FALSE(m_updater.hasPendingInstall());
    m_scheduler.advance(Updater::idleRetryMs * 3);
    EXPECT_EQ(m_installs, 1);
}

TEST_F(UpdaterTest, BusyApplicationIsRetriedEverySixtySeconds)
{
    m_idle = false;
    EXPECT_TRUE(m_updater.willInstallOnQuit([this] { ++m_installs; }));
    EXPECT_EQ(m_installs, 0);
    m_scheduler.advance(Updater::idleRetryMs * 2);
    EXPECT_EQ(m_installs, 0);
    EXPECT_TRUE(m_updater.hasPendingInstall());

    m_idle = true; // the recording stopped
    m_scheduler.advance(Updater::idleRetryMs - 1);
    EXPECT_EQ(m_installs, 0);
    m_scheduler.advance(1);
    EXPECT_EQ(m_installs, 1);
    m_scheduler.advance(Updater::idleRetryMs * 3);
    EXPECT_EQ(m_installs, 1);
    EXPECT_EQ(m_scheduler.pending(), 0u);
}

TEST_F(UpdaterTest, ANewerReadyUpdateReplacesThePendingOneAndKeepsOneTimer)
{
    m_idle = false;
    int first = 0;
    m_updater.willInstallOnQuit([&first] { ++first; });
    m_scheduler.advance(Updater::idleRetryMs / 2);
    m_updater.willInstallOnQuit([this] { ++m_installs; });
    m_idle = true;
    m_scheduler.advance(Updater::idleRetryMs / 2); // the old timer's tick does nothing
    EXPECT_EQ(m_installs, 0);
    m_scheduler.advance(Updater::idleRetryMs / 2);
    EXPECT_EQ(m_installs, 1);
    EXPECT_EQ(first, 0);
}

TEST(ReleaseFeedTest, NewerReleaseFromTheFeed)
{
    const QVersionNumber current(1, 2, 0);
    struct Case
    {
        const char *name;
        QByteArray feed;
        std::optional<QString> page; // none: no newer release
        bool error;
    };
    const Case cases[] = {
        {"newer", R"j({"version":"1.3.0","url":"https://quillo.example/releases/1.3.0"})j",
         QStringLiteral("https://quillo.example/releases/1.3.0"), false},
        {"same", R"j({"version":"1.2","url":"https://quillo.example/r"})j", std::nullopt, false},
        {"older", R"j({"version":"1.1.9","url":"https://quillo.example/r"})j", std::nullopt, false},
        {"page is a script", R"j({"version":"9.0","url":"javascript:alert(1)"})j", std::nullopt, true},
        {"page is a file", R"j({"version":"9.0","url":"file:///etc/passwd"})j", std::nullopt, true},
        {"no version", R"j({"url":"https://quillo.example/r"})j", std::nullopt, true},
        {"not json", "<html>", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = ReleaseFeedChecker::newerRelease(c.feed, current);
        ASSERT_EQ(!answer, c.error);
        if (!answer) {
            EXPECT_FALSE(answer.error().userText.isEmpty());
            continue;
        }
        EXPECT_EQ(answer->has_value(), c.page.has_value());
        if (*answer) {
            EXPECT_EQ((*answer)->page.toString(), *c.page);
        }
    }
}

TEST(ReleaseFeedTest, OnlyHttpsFeedsAreUsed)
{
    EXPECT_TRUE(ReleaseFeedChecker(QUrl(QStringLiteral("https://quillo.example/feed.json")), {}).isUsable());
    EXPECT_FALSE(ReleaseFeedChecker(QUrl(QStringLiteral("http://quillo.example/feed.json")), {}).isUsable());
    EXPECT_FALSE(ReleaseFeedChecker(QUrl(), {}).isUsable());
}

} // namespace
