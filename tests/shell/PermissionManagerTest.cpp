// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PermissionManager.h"
#include "core/DefaultsStore.h"
#include "support/FakeDesktopLauncher.h"
#include "support/ManualScheduler.h"
#include "support/ShellDoubles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

class PermissionManagerTest : public ::testing::Test
{
protected:
    PermissionManagerTest() : m_store(m_dir.filePath(QStringLiteral("settings.json"))) {}

    std::unique_ptr<PermissionManager> make()
    {
        auto manager = std::make_unique<PermissionManager>(backend, launcher, m_store, scheduler);
        QObject::connect(manager.get(), &PermissionManager::quitRequested, manager.get(),
                         [this] { calls << QStringLiteral("quit"); });
        return manager;
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store;
    FakePermissionBackend backend;
    QStringList calls;
    FakeDesktopLauncher launcher{&calls};
    QStringList &opened = launcher.opened;
    ManualScheduler scheduler;
};

TEST_F(PermissionManagerTest, PollNoticesChangesWithinOneIntervalAndOnlyRealOnes)
{
    backend.accessibility = false;
    auto manager = make();
    EXPECT_TRUE(manager->screenRecording());
    EXPECT_FALSE(manager->accessibility());
    QSignalSpy screenChanged(manager.get(), &PermissionManager::screenRecordingChanged);
    QSignalSpy accessibilityChanged(manager.get(), &PermissionManager::accessibilityChanged);

    scheduler.advance(PermissionManager::pollIntervalMs * 3); // nothing changed: nobody hears anything
    EXPECT_EQ(screenChanged.count() + accessibilityChanged.count(), 0);

    backend.accessibility = true;
    scheduler.advance(PermissionManager::pollIntervalMs - 1);
    EXPECT_FALSE(manager->accessibility());
    scheduler.advance(1);
    EXPECT_TRUE(manager->accessibility());
    EXPECT_EQ(accessibilityChanged.count(), 1);

    backend.screenRecording = false;
    scheduler.advance(PermissionManager::pollIntervalMs);
    EXPECT_FALSE(manager->screenRecording());
    manager->refresh();
    manager->refresh();
    EXPECT_EQ(screenChanged.count(), 1);
}

TEST_F(PermissionManagerTest, RestartedPollKeepsOneTimer)
{
    auto manager = make();
    manager->startPolling();
    manager->startPolling();
    const int before = backend.reads;
    scheduler.advance(PermissionManager::pollIntervalMs);
    EXPECT_EQ(backend.reads - before, 2); // one refresh: two permissions read once
}

TEST_F(PermissionManagerTest, PollStopsWithTheManager)
{
    auto manager = make();
    manager.reset();
    scheduler.advance(PermissionManager::pollIntervalMs * 2);
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(PermissionManagerTest, FirstRequestOnlyPromptsLaterOnesOpenTheSettingsPage)
{
    backend.screenRecording = false;
    auto manager = make();
    QSignalSpy requested(manager.get(), &PermissionManager::screenRecordingRequestedChanged);

    manager->requestScreenRecording();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(manager->screenRecordingRequested());
    EXPECT_TRUE(m_store.boolValue(u"screenRecordingRequested"));
    EXPECT_EQ(backend.requests.size(), 1);

    manager->requestScreenRecording();
    EXPECT_EQ(opened, QStringList{QStringLiteral("settings://privacy/screen")});
    EXPECT_EQ(requested.count(), 1);

    // A new run starts with the field false, but the stored key makes the first request open the page.
    auto relaunched = make();
    EXPECT_FALSE(relaunched->screenRecordingRequested());
    opened.clear();
    relaunched->requestScreenRecording();
    EXPECT_EQ(opened, QStringList{QStringLiteral("settings://privacy/screen")});
}

TEST_F(PermissionManagerTest, GrantedByTheRequestOpensNothingAndIsSeenAtOnce)
{
    backend.accessibility = false;
    backend.grantOnRequest = true;
    m_store.setValue(u"accessibilityRequested", true);
    auto manager = make();
    manager->requestAccessibility();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(manager->accessibility());
    EXPECT_TRUE(manager->accessibilityRequested());
}

TEST_F(PermissionManagerTest, OpenURLIgnoresWhatIsNoAddress)
{
    auto manager = make();
    manager->openURL(QStringLiteral("not an address"));
    manager->openURL(QString());
    manager->openURL(QStringLiteral("https://example.org/help"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/help")});
}

TEST_F(PermissionManagerTest, RelaunchStartsTheNewInstanceThenQuits)
{
    auto manager = make();
    manager->relaunchApp();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("start"), QStringLiteral("quit")}));
}

TEST_F(PermissionManagerTest, RelaunchThatCannotStartANewInstanceKeepsThisOne)
{
    launcher.startSucceeds = false;
    auto manager = make();
    manager->relaunchApp();
    EXPECT_EQ(calls, QStringList{QStringLiteral("start")}) << "quitting would leave no application running";
}

} // namespace
