// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DefaultsStore.h"
#include "support/FakeShortcutBackend.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "support/ManualScheduler.h"
#include "shell/PermissionManager.h"
#include "support/ShellDoubles.h"
#include "shell/StatusItemController.h"
#include "shell/StatusMenuModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

using Command = StatusMenuModel::Command;

const QStringList captureTitles = {QStringLiteral("All-In-One"),
                                   QStringLiteral("Capture Area"),
                                   QStringLiteral("Capture Fullscreen"),
                                   QStringLiteral("Capture Window"),
                                   QStringLiteral("Capture Previous Area"),
                                   QStringLiteral("Scrolling Capture"),
                                   QStringLiteral("Self-Timer"),
                                   QStringLiteral("Capture Text (OCR)"),
                                   QStringLiteral("Translate Text…"),
                                   QStringLiteral("Ask Claude About Area…"),
                                   QStringLiteral("Record Screen"),
                                   QStringLiteral("Record GIF")};

StatusMenuModel::State everythingAvailable()
{
    StatusMenuModel::State state;
    state.canCapture = state.canShowOnboarding = state.canShowSettings = state.canRestoreThumbnail = true;
    state.canPin = state.canShowHistory = state.canCheckForUpdates = true;
    return state;
}

// The titles in order, "-" for a separator.
QStringList titles(const QList<StatusMenuModel::Entry> &entries)
{
    QStringList list;
    for (const auto &entry : entries)
        list << (entry.separator ? QStringLiteral("-") : entry.title);
    return list;
}

const StatusMenuModel::Entry &find(const QList<StatusMenuModel::Entry> &entries, const QString &title)
{
    for (const auto &entry : entries) {
        if (entry.title == title)
            return entry;
    }
    static StatusMenuModel::Entry none;
    ADD_FAILURE() << "no row " << title.toStdString();
    return none;
}

TEST(StatusMenuModelTest, IdleMenuWithPermissionStartsWithTheCaptures)
{
    const auto entries = StatusMenuModel::entries(everythingAvailable());
    QStringList expected = captureTitles;
    expected << QStringLiteral("-") << QStringLiteral("Hide Desktop Icons") << QStringLiteral("-")
             << QStringLiteral("Open Last Capture") << QStringLiteral("Restore Closed Thumbnail")
             << QStringLiteral("Pin Last Capture") << QStringLiteral("Pin to the Screen…")
             << QStringLiteral("-") << QStringLiteral("Capture History…") << QStringLiteral("-")
             << QStringLiteral("About Quillo") << QStringLiteral("Check for Updates…") << QStringLiteral("-")
             << QStringLiteral("Settings…") << QStringLiteral("-") << QStringLiteral("Quit Quillo");
    EXPECT_EQ(titles(entries), expected);
    EXPECT_EQ(find(entries, QStringLiteral("Capture Area")).shortcut, Hotkeys::captureArea());
    EXPECT_EQ(find(entries, QStringLiteral("Capture Area")).request,
              CaptureRequest::of(CaptureRequest::Kind::area));
    EXPECT_EQ(find(entries, QStringLiteral("Record GIF")).request, CaptureRequest::record(true));
    EXPECT_EQ(find(entries, QStringLiteral("Quit Quillo")).keyEquivalent, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(find(entries, QStringLiteral("Settings…")).keyEquivalent,
              QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_FALSE(find(entries, QStringLiteral("Open Last Capture")).enabled);
    EXPECT_FALSE(find(entries, QStringLiteral("Restore Closed Thumbnail")).enabled);
    EXPECT_FALSE(find(entries, QStringLiteral("Pin Last Capture")).enabled);
}

TEST(StatusMenuModelTest, WarningsAndRecordingRowsOpenTheMenu)
{
    struct Case
    {
        const char *name;
        StatusMenuModel::State state;
        QStringList top; // rows before the first capture row
    };
    auto missing = everythingAvailable();
    missing.screenRecording = false;
    auto competitor = everythingAvailable();
    competitor.competitorRunning = true;
    auto gif = everythingAvailable();
    gif.recording = gif.recordingGIF = true;
    gif.elapsedText = QStringLiteral("1:05");
    auto paused = gif;
    paused.recordingPaused = true;
    const Case cases[] = {
        {"permission missing", missing, {QStringLiteral("Grant Screen Recording…"), QStringLiteral("-")}},
        {"another screenshot program",
         competitor,
         {QStringLiteral("Shortcut conflict with the desktop…"), QStringLiteral("-")}},
        {"recording",
         gif,
         {QStringLiteral("Stop Recording"), QStringLiteral("Pause Recording"), QStringLiteral("-")}},
        {"paused",
         paused,
         {QStringLiteral("Stop Recording"), QStringLiteral("Resume Recording"), QStringLiteral("-")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto entries = StatusMenuModel::entries(c.state);
        EXPECT_EQ(titles(entries).mid(0, c.top.size()), c.top);
        EXPECT_EQ(entries.at(c.top.size()).title, QStringLiteral("All-In-One"));
    }

    const auto recording = StatusMenuModel::entries(gif);
    const auto &stop = find(recording, QStringLiteral("Stop Recording"));
    EXPECT_EQ(stop.shortcut, Hotkeys::recordGIF());
    EXPECT_EQ(stop.badge, QStringLiteral("1:05"));
    EXPECT_TRUE(stop.danger);
    EXPECT_FALSE(find(recording, QStringLiteral("Record Screen")).enabled);
    EXPECT_FALSE(find(recording, QStringLiteral("Record GIF")).enabled);
    EXPECT_TRUE(find(recording, QStringLiteral("Capture Window")).enabled);
    EXPECT_EQ(find(StatusMenuModel::entries(paused), QStringLiteral("Resume Recording")).symbol,
              QStringLiteral("play.circle"));
}

TEST(StatusMenuModelTest, RowsFollowTheirState)
{
    auto state = everythingAvailable();
    state.hideDesktopIcons = true;
    state.hasLastCaptureFile = state.hasRecentlyClosed = state.hasLastResult = true;
    state.libraryIsCurrentProvider = true;
    state.updateAvailable = true;
    const auto entries = StatusMenuModel::entries(state);
    EXPECT_TRUE(find(entries, QStringLiteral("Hide Desktop Icons")).checked);
    EXPECT_TRUE(find(entries, QStringLiteral("Open Last Capture")).enabled);
    EXPECT_TRUE(find(entries, QStringLiteral("Restore Closed Thumbnail")).enabled);
    EXPECT_TRUE(find(entries, QStringLiteral("Pin Last Capture")).enabled);
    EXPECT_EQ(find(entries, QStringLiteral("Check for Updates…")).badge, QStringLiteral("NEW"));
    EXPECT_EQ(titles(entries).indexOf(QStringLiteral("Open Cloud Library")),
              titles(entries).indexOf(QStringLiteral("Capture History…")) + 1);
}

TEST(StatusMenuModelTest, RowsOfSubsystemsNotInTheBuildAreDisabled)
{
    StatusMenuModel::State state; // nothing wired
    state.screenRecording = false;
    const auto entries = StatusMenuModel::entries(state);
    for (const QString &title : captureTitles)
        EXPECT_FALSE(find(entries, title).enabled) << title.toStdString();
    for (const char *title : {"Grant Screen Recording…", "Pin to the Screen…", "Capture History…",
                              "About Quillo", "Check for Updates…", "Settings…"})
        EXPECT_FALSE(find(entries, QString::fromUtf8(title)).enabled) << title;
    EXPECT_TRUE(find(entries, QStringLiteral("Hide Desktop Icons")).enabled);
    EXPECT_TRUE(find(entries, QStringLiteral("Quit Quillo")).enabled);
}

class StatusItemControllerTest : public ::testing::Test
{
protected:
    StatusItemControllerTest()
        : m_store(m_dir.filePath(QStringLiteral("settings.json"))), m_shortcuts(m_store, &m_keys),
          m_permissions(m_backend, m_store, m_scheduler)
    {
        StatusItemController::Hooks hooks;
        hooks.state = [this] {
            ++m_stateReads;
            return everythingAvailable();
        };
        hooks.run = [this](Command command) { m_ran << command; };
        hooks.startCapture = [this](const CaptureRequest &request) { m_captures << request; };
        hooks.showPermissionsOnboarding = [this] { ++m_onboarding; };
        hooks.elapsedText = [this] { return m_elapsed; };
        hooks.isRecordingPaused = [this] { return m_paused; };
        m_controller = std::make_unique<StatusItemController>(m_shortcuts, m_permissions, m_scheduler, hooks);
    }

    QAction *action(const QString &title)
    {
        for (QAction *action : m_controller->menu().actions()) {
            if (action->data().toString() == title)
                return action;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store;
    FakeShortcutBackend m_keys;
    GlobalShortcuts m_shortcuts;
    FakePermissionBackend m_backend;
    ManualScheduler m_scheduler;
    PermissionManager m_permissions;
    std::unique_ptr<StatusItemController> m_controller;
    int m_stateReads = 0;
    QList<Command> m_ran;
    QList<CaptureRequest> m_captures;
    int m_onboarding = 0;
    std::optional<QString> m_elapsed;
    bool m_paused = false;
};

TEST_F(StatusItemControllerTest, IconAndTooltipFollowTheRecording)
{
    m_controller->updateIcon(); // not installed: nothing to draw
    EXPECT_TRUE(m_controller->iconName().isEmpty());
    m_controller->install();
    EXPECT_EQ(m_controller->iconName(), QStringLiteral("MenuBarGlyph"));
    EXPECT_EQ(m_controller->toolTip(), QStringLiteral("Quillo"));

    m_elapsed = QStringLiteral("1:05");
    m_controller->updateIcon();
    EXPECT_EQ(m_controller->iconName(), QStringLiteral("stop.circle.fill"));
    EXPECT_TRUE(m_controller->toolTip().endsWith(QStringLiteral(" 1:05")));
    m_paused = true;
    m_controller->updateIcon();
    EXPECT_EQ(m_controller->iconName(), QStringLiteral("pause.circle.fill"));

    emit m_controller->menu().aboutToShow();
    EXPECT_TRUE(m_controller->isHighlighted());
    emit m_controller->menu().aboutToHide();
    EXPECT_FALSE(m_controller->isHighlighted());

    m_controller->remove();
    EXPECT_FALSE(m_controller->isInstalled());
    m_controller->install(); // may be installed again
    EXPECT_TRUE(m_controller->isInstalled());
}

TEST_F(StatusItemControllerTest, MenuShowsCurrentBindingsAndIsRebuiltOnlyOnceBuilt)
{
    m_shortcuts.setBinding(Hotkeys::captureWindow(), KeyChord{Qt::Key_W, Qt::ControlModifier});
    EXPECT_EQ(m_stateReads, 0); // never opened: nothing built
    m_controller->rebuildMenu();
    ASSERT_NE(action(QStringLiteral("Capture Area")), nullptr);
    EXPECT_EQ(action(QStringLiteral("Capture Area"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_4));
    EXPECT_EQ(action(QStringLiteral("Capture Window"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));

    m_shortcuts.setBinding(Hotkeys::captureWindow(), std::nullopt);
    EXPECT_EQ(m_stateReads, 2);
    EXPECT_TRUE(action(QStringLiteral("Capture Window"))->shortcut().isEmpty());
}

TEST_F(StatusItemControllerTest, OpenMenuSuspendsGlobalShortcutsAndRefreshesPermissions)
{
    const int reads = m_backend.reads;
    emit m_controller->menu().aboutToShow();
    EXPECT_FALSE(m_shortcuts.isEnabled());
    EXPECT_GT(m_backend.reads, reads);
    EXPECT_EQ(m_keys.heldCount(), 0);
    emit m_controller->menu().aboutToHide();
    EXPECT_TRUE(m_shortcuts.isEnabled());
}

TEST_F(StatusItemControllerTest, ChosenRowsRunAfterTheMenuAndCapturesAfterAFurtherDelay)
{
    m_controller->rebuildMenu();
    action(QStringLiteral("Capture Area"))->trigger();
    action(QStringLiteral("Quit Quillo"))->trigger();
    EXPECT_TRUE(m_ran.isEmpty()); // nothing runs inside the menu's own handling
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ran, QList<Command>{Command::quit});
    m_scheduler.advance(StatusItemController::captureDelayMs - 1);
    EXPECT_TRUE(m_captures.isEmpty());
    m_scheduler.advance(1);
    EXPECT_EQ(m_captures, QList<CaptureRequest>{CaptureRequest::of(CaptureRequest::Kind::area)});
}

TEST_F(StatusItemControllerTest, CaptureWithoutPermissionOpensOnboardingInstead)
{
    m_backend.screenRecording = false; // revoked a moment ago: the fresh check sees it
    m_controller->perform(CaptureRequest::of(CaptureRequest::Kind::window));
    EXPECT_TRUE(m_captures.isEmpty());
    EXPECT_EQ(m_onboarding, 1);
}

} // namespace
