// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"
#include "core/DefaultsStore.h"
#include "support/FakeDesktopSettings.h"
#include "support/FakeShortcutBackend.h"
#include "shell/FirstWindow.h"
#include "ui/HUDWindow.h"
#include "support/ManualScheduler.h"
#include "shell/PermissionManager.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/ShellDoubles.h"
#include "shell/StatusItemController.h"
#include "shell/Updater.h"
#include "shell/WindowRegistry.h"

#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

QString describe(std::optional<OnboardingStep> step)
{
    return step ? QString::number(int(*step)) : QStringLiteral("none");
}

// A container over test doubles; every neighbour operation writes one line into log.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<DefaultsStore>(m_dir.filePath(QStringLiteral("settings.json")));
    }

    AppServices &services()
    {
        if (!m_services) {
            AppServices::Platform platform;
            platform.store = m_store.get();
            platform.permissions = &permissionBackend;
            platform.shortcuts = &keys;
            platform.loginItem = &loginItem;
            platform.updates = &updates;
            platform.scheduler = &scheduler;
            platform.quitApplication = [this] { log << QStringLiteral("quit"); };
            platform.desktopSettings = &desktop;
            platform.listProcesses = [] { return QStringList(); };
            m_services = std::make_unique<AppServices>(platform, neighbours());
        }
        return *m_services;
    }

    NeighbourServices neighbours()
    {
        NeighbourServices n;
        n.startWallpaper = [this] {
            log << QStringLiteral("wallpaper tray=%1 keys=%2")
                       .arg(m_services->statusItem().isInstalled())
                       .arg(keys.heldCount() > 0);
        };
        n.installTouchInput = [this] { log << QStringLiteral("touch"); };
        n.showOnboarding = [this](std::optional<OnboardingStep> step) {
            log << QStringLiteral("onboarding:") + describe(step);
        };
        n.showSettings = [this](std::optional<SettingsTab> tab) {
            log << QStringLiteral("settings:") + (tab == SettingsTab::shortcuts ? QStringLiteral("shortcuts")
                                                                                : QStringLiteral("other"));
        };
        n.askLibraryUploadOnce = [this] { log << QStringLiteral("library-question"); };
        n.openEditors = [this] {
            QList<UnsavedEditor *> list;
            for (auto &editor : editors)
                list << editor.get();
            return list;
        };
        n.hasOpenOverlay = [this] { return overlayOpen; };
        n.cancelOverlay = [this] { log << QStringLiteral("overlay:cancelled"); };
        n.isRecording = [this] { return recording; };
        return n;
    }

    // Log lines from the launch that are about the first window or the login item.
    QStringList launchLines() const
    {
        QStringList lines;
        for (const QString &line : log) {
            if (!line.startsWith(u"wallpaper") && line != u"touch" && line != u"updater:start")
                lines << line;
        }
        return lines;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DefaultsStore> m_store;
    QStringList log;
    FakePermissionBackend permissionBackend;
    FakeShortcutBackend keys;
    FakeLoginItemBackend loginItem{&log};
    FakeUpdateChecker updates{&log};
    ManualScheduler scheduler;
    FakeDesktopSettings desktop;
    std::vector<std::unique_ptr<FakeEditor>> editors;
    bool overlayOpen = false;
    bool recording = false;
    std::unique_ptr<AppServices> m_services;
};

TEST(FirstWindowTest, DecisionTable)
{
    using Kind = FirstWindow::Kind;
    using Step = OnboardingStep;
    struct Case
    {
        const char *name;
        FirstWindow::Inputs inputs;
        FirstWindow expected;
    };
    const QJsonValue absent;
    const Case cases[] = {
        {"first run", {absent, false, true, true, false, false}, {Kind::onboarding, std::nullopt}},
        {"resume step 3 wins over done and granted",
         {3, true, true, true, false, false},
         {Kind::onboarding, Step::shortcut}},
        {"resume step 0", {0, true, true, true, false, false}, {Kind::onboarding, Step::welcome}},
        {"unknown step, not done", {9, false, true, true, false, false}, {Kind::onboarding, std::nullopt}},
        {"unknown step, done", {-1, true, true, true, false, false}, {Kind::onboarding, Step::permissions}},
        {"step stored as text counts as absent",
         {"3", true, true, true, false, false},
         {Kind::libraryQuestion, {}}},
        {"fractional step counts as absent",
         {2.5, false, true, true, false, false},
         {Kind::onboarding, std::nullopt}},
        {"done, granted, conflict not yet shown",
         {absent, true, true, true, true, false},
         {Kind::shortcutSettings, {}}},
        {"done, granted, conflict already shown",
         {absent, true, true, true, true, true},
         {Kind::libraryQuestion, {}}},
        {"done, granted, no conflict", {absent, true, true, true, false, false}, {Kind::libraryQuestion, {}}},
        {"done, accessibility missing",
         {absent, true, true, false, true, false},
         {Kind::onboarding, Step::permissions}},
        {"done, screen recording missing",
         {absent, true, false, true, false, false},
         {Kind::onboarding, Step::permissions}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstWindow::choose(c.inputs), c.expected);
    }
}

TEST_F(ShellFixture, LaunchRunsItsStepsInOrderOnAnEmptyStore)
{
    services().didFinishLaunching();
    // The tray and the keys exist before the wallpaper starts; the updater starts after it, then touch input;
    // a first launch registers the login item; onboarding opens at its current step.
    const QStringList expected = {QStringLiteral("wallpaper tray=1 keys=1"), QStringLiteral("updater:start"),
                                  QStringLiteral("touch"), QStringLiteral("login:register"),
                                  QStringLiteral("onboarding:none")};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(services().prefs().general().launchAtLogin());
    EXPECT_TRUE(m_store->boolValue(PreferenceKeys::launchAtLogin));
    scheduler.advance(5000);
    EXPECT_FALSE(log.contains(QStringLiteral("library-question")));
}

TEST_F(ShellFixture, LaunchWithoutMenuIconInstallsNoTray)
{
    m_store->setValue(PreferenceKeys::showMenuIcon, false);
    services().didFinishLaunching();
    EXPECT_EQ(log.first(), QStringLiteral("wallpaper tray=0 keys=1"));
}

TEST_F(ShellFixture, LoginStoredFalseIsOnlySynchronised)
{
    m_store->setValue(PreferenceKeys::launchAtLogin, false);
    loginItem.current = LoginItemBackend::Status::enabled; // the user added it elsewhere
    services().didFinishLaunching();
    EXPECT_EQ(loginItem.changes, 0);
    EXPECT_TRUE(services().prefs().general().launchAtLogin());
}

TEST_F(ShellFixture, LoginItemRemovedElsewhereTurnsTheSettingOff)
{
    m_store->setValue(PreferenceKeys::launchAtLogin, true);
    services().didFinishLaunching();
    EXPECT_EQ(loginItem.changes, 0);
    EXPECT_FALSE(services().prefs().general().launchAtLogin());
    EXPECT_FALSE(m_store->boolValue(PreferenceKeys::launchAtLogin));
}

TEST_F(ShellFixture, ShortcutConflictOpensSettingsOnceThenTheLibraryQuestion)
{
    m_store->setValue(PreferenceKeys::onboardingDone, true);
    m_store->setValue(PreferenceKeys::launchAtLogin, false);
    desktop.shortcuts->add(30, {KeyChord{Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier}});
    services().didFinishLaunching();
    EXPECT_EQ(launchLines(), QStringList{QStringLiteral("settings:shortcuts")});
    EXPECT_TRUE(m_store->boolValue(AppServices::shownShortcutConflictKey));

    // The next launch, with the same conflict: only the library question, one second later.
    m_services.reset();
    log.clear();
    services().didFinishLaunching();
    EXPECT_TRUE(launchLines().isEmpty());
    scheduler.advance(999);
    EXPECT_FALSE(log.contains(QStringLiteral("library-question")));
    scheduler.advance(1);
    EXPECT_TRUE(log.contains(QStringLiteral("library-question")));
}

TEST_F(ShellFixture, PermissionRevokedClosesTheOverlayAndOpensOnboarding)
{
    services().didFinishLaunching();
    log.clear();
    overlayOpen = true;
    permissionBackend.screenRecording = false;
    scheduler.advance(PermissionManager::pollIntervalMs);
    QCoreApplication::processEvents(); // the watch runs queued after the refresh
    EXPECT_EQ(log, (QStringList{QStringLiteral("overlay:cancelled"), QStringLiteral("onboarding:1")}));
    EXPECT_FALSE(services().permissionWasGranted());

    // Granting again shows nothing.
    log.clear();
    permissionBackend.screenRecording = true;
    scheduler.advance(PermissionManager::pollIntervalMs);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(services().permissionWasGranted());
}

TEST_F(ShellFixture, MenuCaptureReachesTheCoordinatorWiredLaterOrOnboardingWithoutPermission)
{
    QList<CaptureRequest> started;
    services().neighbours().startCapture = [&started](const CaptureRequest &request) { started << request; };
    services().statusItem().perform(CaptureRequest::of(CaptureRequest::Kind::fullscreen));
    EXPECT_EQ(started, QList<CaptureRequest>{CaptureRequest::of(CaptureRequest::Kind::fullscreen)});

    permissionBackend.screenRecording = false;
    services().statusItem().perform(CaptureRequest::of(CaptureRequest::Kind::area));
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("onboarding:1")});
}

TEST_F(ShellFixture, OnboardingFinishedRecordsItAndForgetsTheResumeStep)
{
    m_store->setValue(AppServices::resumeStepKey, 2);
    services().onboardingFinished();
    EXPECT_TRUE(services().prefs().general().onboardingDone());
    EXPECT_FALSE(m_store->contains(AppServices::resumeStepKey));
}

TEST_F(ShellFixture, QuitWithoutUnsavedChangesEndsAtOnce)
{
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("clean"), false, &log));
    services().requestQuit();
    EXPECT_EQ(log, QStringList{QStringLiteral("quit")});
    EXPECT_TRUE(services().isTerminating());
}

TEST_F(ShellFixture, QuitAsksTheFirstDirtyEditorAndFollowsItsAnswer)
{
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("clean"), false, &log));
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("first"), true, &log));
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("second"), true, &log));

    EXPECT_EQ(services().shouldTerminate(), AppServices::TerminateReply::later);
    EXPECT_EQ(log, QStringList{QStringLiteral("ask:first")});
    EXPECT_FALSE(services().isTerminating());

    // Cancel in the editors' sheets: the application keeps running.
    editors[1]->pending(false);
    EXPECT_FALSE(services().isTerminating());
    EXPECT_FALSE(log.contains(QStringLiteral("quit")));

    // A second quit asks again; this time every editor was saved or discarded.
    log.clear();
    services().requestQuit();
    EXPECT_EQ(log, QStringList{QStringLiteral("ask:first")});
    editors[1]->pending(true);
    EXPECT_EQ(log, (QStringList{QStringLiteral("ask:first"), QStringLiteral("quit")}));
    EXPECT_TRUE(services().isTerminating());
}

TEST_F(ShellFixture, QuitWhileOneIsPendingIsNotAskedTwice)
{
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("dirty"), true, &log));
    services().requestQuit();
    services().requestQuit();
    EXPECT_EQ(log, QStringList{QStringLiteral("ask:dirty")});
}

TEST(WindowRegistryTest, PolicyFollowsTheOpenWindows)
{
    WindowRegistry registry;
    QSignalSpy changed(&registry, &WindowRegistry::activationPolicyChanged);
    int settings = 0, history = 0;
    registry.noteWindowOpened(&settings);
    registry.noteWindowOpened(&history);
    registry.noteWindowOpened(&settings); // counted once
    EXPECT_EQ(registry.activationPolicy(), WindowRegistry::ActivationPolicy::regular);
    EXPECT_EQ(registry.count(), 2);
    registry.noteWindowClosed(&settings);
    EXPECT_EQ(registry.activationPolicy(), WindowRegistry::ActivationPolicy::regular);
    registry.noteWindowClosed(&history);
    EXPECT_EQ(registry.activationPolicy(), WindowRegistry::ActivationPolicy::accessory);
    registry.noteWindowClosed(&history); // unknown now: no change
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ShellFixture, AuxWindowsAreRegisteredUntilTheyCloseAndBlockIdle)
{
    QPointer<QWidget> made;
    services().neighbours().makeTranslate = [&made](const QString &) { return made = new QWidget; };
    EXPECT_TRUE(services().isIdle());
    services().openTranslate(QStringLiteral("hello"));
    services().openTranslate(QStringLiteral("again"));
    ASSERT_EQ(services().auxWindows().size(), 2);
    EXPECT_EQ(services().windows().count(), 2);
    EXPECT_FALSE(services().isIdle());

    services().auxWindows().first()->close();
    services().auxWindows().last()->showMinimized();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(services().auxWindows().size(), 1);
    EXPECT_EQ(services().windows().count(), 1);
    EXPECT_FALSE(services().isIdle()); // minimised still counts
    made->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(services().auxWindows().isEmpty());
    EXPECT_EQ(services().windows().activationPolicy(), WindowRegistry::ActivationPolicy::accessory);
    EXPECT_TRUE(services().isIdle());
}

TEST_F(ShellFixture, RecordingBlocksIdle)
{
    recording = true;
    EXPECT_FALSE(services().isIdle());
}

TEST_F(ShellFixture, VisibleHudPanelBlocksIdleAndAHiddenOneDoesNot)
{
    HUDWindow panel(QRect(0, 0, 120, 40), 0);
    EXPECT_TRUE(services().isIdle());
    panel.show();
    EXPECT_FALSE(services().isIdle());
    panel.hide();
    EXPECT_TRUE(services().isIdle());
}

TEST(OpenedImageScaleTest, RoundsHalfAwayFromZeroAndNeverBelowOne)
{
    struct Case
    {
        int pixels;
        double points;
        double scale;
    };
    const Case cases[] = {{2880, 1440, 2}, {100, 300, 1}, {300, 200, 2}, {250, 200, 1}, {100, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 px over %2 pt").arg(c.pixels).arg(c.points).toStdString());
        EXPECT_EQ(AppServices::openedImageScale(c.pixels, c.points), c.scale);
    }
}

TEST_F(ShellFixture, OpenFilesSkipsWhatIsNoImage)
{
    QList<std::shared_ptr<CaptureResult>> opened;
    services().neighbours().openEditor = [&opened](std::shared_ptr<CaptureResult> result) {
        opened << result;
    };
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(qRound(144 / 0.0254));
    image.setDotsPerMeterY(qRound(144 / 0.0254));
    const QString png = m_dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(image.save(png));
    const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();

    services().openFiles({text, png, m_dir.filePath(QStringLiteral("missing.png"))});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->image().size(), QSize(40, 20));
    EXPECT_EQ(opened.first()->scale(), 2);
    EXPECT_EQ(opened.first()->fileURL(), QUrl::fromLocalFile(png));
}

} // namespace
