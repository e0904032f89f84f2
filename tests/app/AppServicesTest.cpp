// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"
#include "app/AppSettingsShell.h"
#include "app/AppShell.h"
#include "app/ApplicationController.h"
#include "capture/FakeScreenBackends.h"
#include "capture/Pipeline.h"
#include "core/BackgroundPreferences.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/UnavailableSettingsWindowService.h"
#include "platform/PlainWindowSystem.h"
#include "shell/FirstWindow.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/PermissionManager.h"
#include "shell/StatusItemController.h"
#include "shell/Updater.h"
#include "shell/WindowRegistry.h"
#include "support/FakeDesktopLauncher.h"
#include "support/FakeDesktopSettings.h"
#include "support/FakeFileSharing.h"
#include "support/FakeProcessList.h"
#include "support/FakeShortcutBackend.h"
#include "support/HostileFile.h"
#include "support/ManualScheduler.h"
#include "support/ShellDoubles.h"
#include "support/WaitUntil.h"
#include "text/OnDeviceTextService.h"
#include "text/TextRecognizer.h"
#include "text/TranslateModel.h"
#include "text/TranslateWindow.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTouchEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

// A container over test doubles; every neighbour operation writes one line into log. The services are made
// with the container; one whose with... flag is off is left to the container (its unavailable
// implementation).
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<DefaultsStore>(m_dir.filePath(QStringLiteral("settings.json")));
        wallpaperSource.onWatch = [this] {
            log << QStringLiteral("wallpaper tray=%1 keys=%2")
                       .arg(m_services->statusItem().isInstalled())
                       .arg(keys.heldCount() > 0);
        };
    }

    // The title of the toast on screen, as its label draws it.
    QStringList toastTitles()
    {
        QStringList titles;
        if (HUDWindow *toast = services().toast().current()) {
            for (const QLabel *label : toast->findChildren<QLabel *>()) {
                if (label->isVisible() && label->text().contains(QStringLiteral("”")))
                    titles << label->text();
            }
        }
        return titles;
    }

    AppServices &services()
    {
        if (!m_services) {
            PlatformFacilities platform;
            platform.permissions = &permissionBackend;
            platform.globalShortcuts = &keys;
            platform.loginItem = &loginItem;
            platform.desktopSettings = &desktop;
            platform.processes = &processes;
            platform.launcher = &launcher;
            platform.sharing = &sharing;
            platform.wallpaper = &wallpaperSource;
            platform.capabilities = capabilities;
            platform.screenGrab = screenGrab;
            if (withCapturing) {
                platform.capabilities.windowList = true;
                platform.screenGrab = &grabber;
                platform.windowList = &windowList;
            }
            const AppServices::AppParts app{.store = m_store.get(),
                                            .scheduler = &scheduler,
                                            .updates = &updates,
                                            .temporaryFolder = m_dir.filePath(QStringLiteral("tmp"))};
            m_services = std::make_unique<AppServices>(platform, app, neighbours());
            QObject::connect(&m_services->shell(), &AppShell::quitDecided, m_services.get(),
                             [this] { log << QStringLiteral("quit"); });
        }
        return *m_services;
    }

    AppServices::Neighbours neighbours()
    {
        AppServices::Neighbours n;
        const auto make = [this](auto &slot, auto *&raw, bool wanted) {
            using Fake = std::remove_reference_t<decltype(*raw)>;
            raw = nullptr;
            if (!wanted)
                return;
            auto fake = std::make_unique<Fake>(&log);
            raw = fake.get();
            slot = std::move(fake);
        };
        make(n.capture, capture, withCapture);
        make(n.editor, editor, true);
        make(n.videoEditor, videoEditor, true);
        make(n.recording, recording, true);
        make(n.quickAccess, quickAccess, true);
        make(n.pins, pins, true);
        make(n.history, history, true);
        make(n.uploads, uploads, true);
        make(n.text, text, withText);
        make(n.settingsWindow, settingsWindow, withSettingsWindow);
        // Without one the container would make the real window; these tests want none in the build.
        if (!withSettingsWindow)
            n.settingsWindow = std::make_unique<UnavailableSettingsWindowService>();
        if (capture)
            capture->setAvailable(captureAvailable);
        for (auto &editor : editors)
            this->editor->editors << editor.get();
        return n;
    }

    // Log lines from the launch that are about the first window or the login item.
    QStringList launchLines() const
    {
        QStringList lines;
        for (const QString &line : log) {
            if (!line.startsWith(u"wallpaper") && line != u"updater:start")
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
    FakeWallpaperSource wallpaperSource;
    ManualScheduler scheduler;
    FakeDesktopSettings desktop;
    FakeProcessList processes;
    FakeDesktopLauncher launcher{&log};
    FakeFileSharing sharing;
    std::vector<std::unique_ptr<FakeEditor>> editors; // handed to the editor service when it is made
    PlatformCapabilities capabilities;                // none: no window list, no pointer reads
    ScreenGrabBackend *screenGrab = nullptr; // with withCapture off, the container's own capturing uses it
    bool withCapture = true;
    bool withCapturing = false; // a screen grab and a window list, so that there is a pipeline
    FakeScreenGrabber grabber;
    FakeWindowList windowList;
    bool captureAvailable = true;
    bool withText = true;
    bool withSettingsWindow = true;
    FakeCaptureService *capture = nullptr;
    FakeEditorService *editor = nullptr;
    FakeVideoEditorService *videoEditor = nullptr;
    FakeRecordingService *recording = nullptr;
    FakeQuickAccessService *quickAccess = nullptr;
    FakePinService *pins = nullptr;
    FakeHistoryService *history = nullptr;
    FakeUploadService *uploads = nullptr;
    FakeTextService *text = nullptr;
    FakeSettingsWindowService *settingsWindow = nullptr;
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

// The composition root hands the pipeline's results to the neighbours' services: history (while on), the
// upload, the capture service's last capture and Quick Access.
TEST_F(ShellFixture, ThePipelineReachesTheNeighbourServices)
{
    withCapturing = true;
    AppServices &app = services();
    ASSERT_NE(app.pipeline(), nullptr);
    history->retention = 86400;
    app.prefs().capture().setExportLocation(m_dir.filePath(QStringLiteral("Export")));
    for (auto setter : {&CapturePreferences::setAfterSave, &CapturePreferences::setAfterCopy,
                        &CapturePreferences::setAfterAnnotate, &CapturePreferences::setAfterPin})
        (app.prefs().capture().*setter)(false);
    app.prefs().capture().setAfterUpload(true);
    app.prefs().capture().setAfterShowQuickAccess(true);
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    const auto result = CaptureResult::create(image, 1, CaptureResult::Kind::area);

    QFuture<void> run = app.pipeline()->run(result);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));

    using Results = QList<std::shared_ptr<CaptureResult>>;
    EXPECT_EQ(history->added, Results{result});
    EXPECT_EQ(uploads->uploaded, Results{result});
    EXPECT_EQ(capture->last, result);
    EXPECT_EQ(quickAccess->shown, Results{result});
}

TEST_F(ShellFixture, LaunchRunsItsStepsInOrderOnAnEmptyStore)
{
    services().shell().didFinishLaunching();
    // The tray and the keys exist before the wallpaper starts; the updater starts after it; a first launch
    // registers the login item; onboarding opens at its current step.
    const QStringList expected = {QStringLiteral("wallpaper tray=1 keys=1"), QStringLiteral("updater:start"),
                                  QStringLiteral("login:register"), QStringLiteral("onboarding:none")};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(services().prefs().general().launchAtLogin());
    EXPECT_TRUE(m_store->boolValue(PreferenceKeys::launchAtLogin));
    scheduler.advance(5000);
    EXPECT_FALSE(log.contains(QStringLiteral("library-question")));
}

// A tray icon tells the user the program is there: its keys must already work then, or a press made as soon
// as the icon shows is lost.
TEST_F(ShellFixture, LaunchTakesTheKeysBeforeTheTrayIconShows)
{
    std::optional<bool> trayAtFirstGrab;
    keys.beforeGrab = [&] {
        if (!trayAtFirstGrab)
            trayAtFirstGrab = services().statusItem().isInstalled();
    };
    services().shell().didFinishLaunching();
    keys.beforeGrab = nullptr;
    ASSERT_TRUE(trayAtFirstGrab.has_value()) << "the launch took keys";
    EXPECT_FALSE(*trayAtFirstGrab) << "the tray icon showed before the keys were taken";
    EXPECT_TRUE(services().statusItem().isInstalled());
    EXPECT_GT(keys.heldCount(), 0);
}

// The overlay and the editors ask the application's one touch detector; it hears touches once launched.
TEST_F(ShellFixture, LaunchStartsHearingTouches)
{
    const QPointingDevice screen(QStringLiteral("touch screen"), 1, QInputDevice::DeviceType::TouchScreen,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10,
                                 0);
    QWindow window;
    const auto touchAt = [&](quint64 milliseconds) {
        QTouchEvent touch(QEvent::TouchBegin, &screen, Qt::NoModifier,
                          {QEventPoint(1, QEventPoint::Pressed, QPointF(5, 5), QPointF(5, 5))});
        touch.setTimestamp(milliseconds);
        QCoreApplication::sendEvent(&window, &touch);
    };
    using Kind = TouchInput::EventKind;
    touchAt(1000);
    EXPECT_FALSE(services().touchInput().isTouchEvent(Kind::leftMouseDown, 1.1, TouchControls::automatic))
        << "nothing is heard before the launch";
    services().shell().didFinishLaunching();
    touchAt(2000);
    EXPECT_TRUE(services().touchInput().isTouchEvent(Kind::leftMouseDown, 2.1, TouchControls::automatic));
}

TEST_F(ShellFixture, LaunchWithoutMenuIconInstallsNoTray)
{
    m_store->setValue(PreferenceKeys::showMenuIcon, false);
    services().shell().didFinishLaunching();
    EXPECT_EQ(log.first(), QStringLiteral("wallpaper tray=0 keys=1"));
}

TEST_F(ShellFixture, LoginStoredFalseIsOnlySynchronised)
{
    m_store->setValue(PreferenceKeys::launchAtLogin, false);
    loginItem.current = LoginItemBackend::Status::enabled; // the user added it elsewhere
    services().shell().didFinishLaunching();
    EXPECT_EQ(loginItem.changes, 0);
    EXPECT_TRUE(services().prefs().general().launchAtLogin());
}

TEST_F(ShellFixture, LoginItemRemovedElsewhereTurnsTheSettingOff)
{
    m_store->setValue(PreferenceKeys::launchAtLogin, true);
    services().shell().didFinishLaunching();
    EXPECT_EQ(loginItem.changes, 0);
    EXPECT_FALSE(services().prefs().general().launchAtLogin());
    EXPECT_FALSE(m_store->boolValue(PreferenceKeys::launchAtLogin));
}

TEST_F(ShellFixture, ShortcutConflictOpensSettingsOnceThenTheLibraryQuestion)
{
    m_store->setValue(PreferenceKeys::onboardingDone, true);
    m_store->setValue(PreferenceKeys::launchAtLogin, false);
    desktop.shortcuts->add(30, {KeyChord{Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier}});
    services().shell().didFinishLaunching();
    EXPECT_EQ(launchLines(), QStringList{QStringLiteral("settings:shortcuts")});
    EXPECT_TRUE(m_store->boolValue(AppShell::shownShortcutConflictKey));

    // The next launch, with the same conflict: only the library question, one second later.
    m_services.reset();
    log.clear();
    services().shell().didFinishLaunching();
    EXPECT_TRUE(launchLines().isEmpty());
    scheduler.advance(999);
    EXPECT_FALSE(log.contains(QStringLiteral("library-question")));
    scheduler.advance(1);
    EXPECT_TRUE(log.contains(QStringLiteral("library-question")));
}

TEST_F(ShellFixture, PermissionRevokedClosesTheOverlayAndOpensOnboarding)
{
    services().shell().didFinishLaunching();
    log.clear();
    capture->overlayOpen = true;
    permissionBackend.screenRecording = false;
    scheduler.advance(PermissionManager::pollIntervalMs);
    QCoreApplication::processEvents(); // the watch runs queued after the refresh
    EXPECT_EQ(log, (QStringList{QStringLiteral("overlay:cancelled"), QStringLiteral("onboarding:1")}));
    EXPECT_FALSE(services().shell().permissionWasGranted());

    // Granting again shows nothing.
    log.clear();
    permissionBackend.screenRecording = true;
    scheduler.advance(PermissionManager::pollIntervalMs);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(services().shell().permissionWasGranted());
}

TEST_F(ShellFixture, MenuCaptureReachesTheCoordinatorOrOnboardingWithoutPermission)
{
    services().statusItem().perform(CaptureRequest::of(CaptureRequest::Kind::fullscreen));
    EXPECT_EQ(capture->started, QList<CaptureRequest>{CaptureRequest::of(CaptureRequest::Kind::fullscreen)});

    permissionBackend.screenRecording = false;
    services().statusItem().perform(CaptureRequest::of(CaptureRequest::Kind::area));
    EXPECT_EQ(capture->started.size(), 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("onboarding:1")});
}

TEST_F(ShellFixture, ShortcutsAreGrabbedOnlyWhileTheirServiceIsAvailable)
{
    // Only the three capture names have default keys.
    const KeyChord captureArea{Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier};
    captureAvailable = false;
    services().shell().didFinishLaunching();
    EXPECT_EQ(keys.heldCount(), 0);
    EXPECT_FALSE(keys.press(captureArea));

    // Bound keys of an available service are grabbed at once, whatever the others do.
    services().shortcuts().setBinding(Hotkeys::captureHistory(), KeyChord{Qt::Key_H, Qt::ControlModifier});
    EXPECT_EQ(keys.held(Hotkeys::captureHistory().identifier), (KeyChord{Qt::Key_H, Qt::ControlModifier}));
    EXPECT_FALSE(keys.held(Hotkeys::captureArea().identifier));

    capture->setAvailable(true);
    EXPECT_EQ(keys.held(Hotkeys::captureArea().identifier), captureArea);
    EXPECT_EQ(keys.held(Hotkeys::allInOne().identifier),
              (KeyChord{Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier}));
    ASSERT_TRUE(keys.press(captureArea));
    EXPECT_EQ(capture->started, QList<CaptureRequest>{CaptureRequest::of(CaptureRequest::Kind::area)});
}

TEST_F(ShellFixture, WithoutACaptureSubsystemNoKeysAreTakenFromOtherPrograms)
{
    withCapture = false; // the container's unavailable capture service
    services().shell().didFinishLaunching();
    EXPECT_FALSE(services().capture().isAvailable());
    EXPECT_EQ(keys.heldCount(), 0);
    EXPECT_TRUE(services().statusItem().state().servable.isEmpty());
}

TEST_F(ShellFixture, WithoutAWindowListOnlyWindowCaptureIsUnavailable)
{
    // A backend that reads the screen but neither lists windows nor reads the pointer, and the container's
    // own capturing over it.
    FakeScreenGrabber grabber;
    for (const QScreen *screen : QGuiApplication::screens()) {
        QImage image((QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize(),
                     QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        grabber.displays.insert(screen->name(), image);
    }
    screenGrab = &grabber;
    withCapture = false;
    const QString exportFolder = m_dir.filePath(QStringLiteral("Export"));
    services().prefs().capture().setExportLocation(exportFolder);
    services().prefs().capture().setAfterCopy(false);
    services().prefs().backgrounds().setAutoBackground(AutoBackground::none); // the display's pixels alone
    const KeyChord fullscreenKeys{Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier};
    services().shortcuts().setBinding(Hotkeys::captureFullscreen(), fullscreenKeys);
    services().shortcuts().setBinding(Hotkeys::captureWindow(), KeyChord{Qt::Key_2, Qt::ControlModifier});
    services().shell().didFinishLaunching();

    EXPECT_FALSE(services().capture().canServe(CaptureRequest::of(CaptureRequest::Kind::window)));
    EXPECT_FALSE(keys.held(Hotkeys::captureWindow().identifier))
        << "the window key stays with other programs";
    EXPECT_EQ(keys.held(Hotkeys::captureFullscreen().identifier), fullscreenKeys);
    EXPECT_TRUE(keys.held(Hotkeys::captureArea().identifier));

    QMenu &menu = services().statusItem().menu();
    emit menu.aboutToShow();
    const auto row = [&](const QString &title) -> const QAction * {
        for (const QAction *action : menu.actions()) {
            if (action->data().toString() == title)
                return action;
        }
        return nullptr;
    };
    ASSERT_TRUE(row(QStringLiteral("Capture Window")));
    EXPECT_FALSE(row(QStringLiteral("Capture Window"))->isEnabled());
    for (const QString &title : {QStringLiteral("Capture Area"), QStringLiteral("Capture Fullscreen")}) {
        ASSERT_TRUE(row(title)) << title.toStdString();
        EXPECT_TRUE(row(title)->isEnabled()) << title.toStdString();
    }
    emit menu.aboutToHide();

    // The fullscreen key captures and saves the display.
    ASSERT_TRUE(keys.press(fullscreenKeys));
    // The name is reserved first, the image renamed onto it once written.
    const auto saved = [&] {
        const QFileInfoList files = QDir(exportFolder).entryInfoList(QDir::Files);
        return files.size() == 1 ? QImage(files.first().filePath()) : QImage();
    };
    QImage image;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(image = saved()).isNull(); }, 5000));
    ASSERT_FALSE(grabber.areaRequests.isEmpty());
    EXPECT_EQ(image.size(), grabber.displays.value(grabber.areaRequests.last().display).size());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::darkCyan));
}

TEST_F(ShellFixture, TheFirstWindowWaitsForTheDesktopsTableButNothingElseDoes)
{
    m_store->setValue(PreferenceKeys::onboardingDone, true);
    m_store->setValue(PreferenceKeys::launchAtLogin, false);
    desktop.firstReadDone = false;
    services().shell().didFinishLaunching();
    EXPECT_TRUE(launchLines().isEmpty());
    EXPECT_GT(keys.heldCount(), 0) << "the keys are taken without waiting";

    // The first read finds our area key in the desktop's table: the redirect happens now.
    desktop.shortcuts->add(30, {KeyChord{Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier}});
    desktop.announce();
    desktop.finishFirstRead();
    EXPECT_EQ(launchLines(), QStringList{QStringLiteral("settings:shortcuts")});
    desktop.finishFirstRead();
    EXPECT_EQ(launchLines().size(), 1) << "chosen once";
}

TEST_F(ShellFixture, ShortcutConflictRedirectCountsOnlyOnceTheSettingsWindowOpened)
{
    m_store->setValue(PreferenceKeys::onboardingDone, true);
    m_store->setValue(PreferenceKeys::launchAtLogin, false);
    desktop.shortcuts->add(30, {KeyChord{Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier}});
    withSettingsWindow = false;
    services().shell().didFinishLaunching();
    EXPECT_FALSE(m_store->contains(AppShell::shownShortcutConflictKey));

    // The next launch has a settings window: the redirect happens now, and only now is it recorded.
    m_services.reset();
    log.clear();
    withSettingsWindow = true;
    services().shell().didFinishLaunching();
    EXPECT_EQ(launchLines(), QStringList{QStringLiteral("settings:shortcuts")});
    EXPECT_TRUE(m_store->boolValue(AppShell::shownShortcutConflictKey));
}

QStringList g_warnings;

TEST_F(ShellFixture, AnUnavailableServiceDoesNothingAndSaysSoOnce)
{
    withSettingsWindow = false;
    g_warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtWarningMsg)
                g_warnings << message;
        });
    EXPECT_FALSE(services().settingsWindow().isAvailable());
    EXPECT_FALSE(services().shell().showSettings());
    EXPECT_FALSE(services().shell().showSettings(SettingsTab::about));
    EXPECT_FALSE(services().shell().showOnboarding(OnboardingStep::permissions));
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_warnings,
              QStringList{QStringLiteral("Quillo: the settings window is not part of this build yet")});
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ShellFixture, OnboardingFinishedRecordsItAndForgetsTheResumeStep)
{
    m_store->setValue(AppShell::resumeStepKey, 2);
    services().shell().onboardingFinished();
    EXPECT_TRUE(services().prefs().general().onboardingDone());
    EXPECT_FALSE(m_store->contains(AppShell::resumeStepKey));
}

TEST_F(ShellFixture, QuitWithoutUnsavedChangesEndsAtOnce)
{
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("clean"), false, &log));
    services().shell().requestQuit();
    EXPECT_EQ(log, QStringList{QStringLiteral("quit")});
    EXPECT_TRUE(services().shell().isTerminating());
}

// The onboarding's relaunch starts the new instance, then takes the same quit path as the menu's Quit.
TEST_F(ShellFixture, RelaunchStartsANewInstanceThenQuitsLikeQuit)
{
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("first"), true, &log));
    services().permissions().relaunchApp();
    EXPECT_EQ(log, (QStringList{QStringLiteral("start"), QStringLiteral("ask:first")}));
    editors[0]->pending(true);
    EXPECT_EQ(log,
              (QStringList{QStringLiteral("start"), QStringLiteral("ask:first"), QStringLiteral("quit")}));
}

TEST_F(ShellFixture, QuitAsksTheFirstDirtyEditorAndFollowsItsAnswer)
{
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("clean"), false, &log));
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("first"), true, &log));
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("second"), true, &log));

    EXPECT_EQ(services().shell().shouldTerminate(), AppShell::TerminateReply::later);
    EXPECT_EQ(log, QStringList{QStringLiteral("ask:first")});
    EXPECT_FALSE(services().shell().isTerminating());

    // Cancel in the editors' sheets: the application keeps running.
    editors[1]->pending(false);
    EXPECT_FALSE(services().shell().isTerminating());
    EXPECT_FALSE(log.contains(QStringLiteral("quit")));

    // A second quit asks again; this time every editor was saved or discarded.
    log.clear();
    services().shell().requestQuit();
    EXPECT_EQ(log, QStringList{QStringLiteral("ask:first")});
    editors[1]->pending(true);
    EXPECT_EQ(log, (QStringList{QStringLiteral("ask:first"), QStringLiteral("quit")}));
    EXPECT_TRUE(services().shell().isTerminating());
}

// Quitting closes every window; one that refuses keeps the application running, and a later quit (the
// menu's or SIGTERM's) must still be heard.
TEST_F(ShellFixture, AQuitThatAWindowRefusedCanBeAskedAgain)
{
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("clean"), false, &log));
    services().shell().requestQuit();
    services().shell().requestQuit();
    EXPECT_EQ(log, (QStringList{QStringLiteral("quit"), QStringLiteral("quit")}));
}

TEST_F(ShellFixture, QuitWhileOneIsPendingIsNotAskedTwice)
{
    editors.push_back(std::make_unique<FakeEditor>(QStringLiteral("dirty"), true, &log));
    services().shell().requestQuit();
    services().shell().requestQuit();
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
    EXPECT_TRUE(services().shell().isIdle());
    services().shell().openTranslate(QStringLiteral("hello"));
    services().shell().openTranslate(QStringLiteral("again"));
    ASSERT_EQ(services().shell().auxWindows().size(), 2);
    const QPointer<QWidget> made = services().shell().auxWindows().last();
    ASSERT_EQ(services().shell().auxWindows().size(), 2);
    EXPECT_EQ(services().windows().count(), 2);
    EXPECT_FALSE(services().shell().isIdle());

    services().shell().auxWindows().first()->close();
    services().shell().auxWindows().last()->showMinimized();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(services().shell().auxWindows().size(), 1);
    EXPECT_EQ(services().windows().count(), 1);
    EXPECT_FALSE(services().shell().isIdle()); // minimised still counts
    made->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(services().shell().auxWindows().isEmpty());
    EXPECT_EQ(services().windows().activationPolicy(), WindowRegistry::ActivationPolicy::accessory);
    EXPECT_TRUE(services().shell().isIdle());
}

// The container's own text service: each text Translate Text finds opens a window of its own, registered.
TEST_F(ShellFixture, TranslateRequestsOpenANewTranslateWindowEachTime)
{
    withText = false;
    auto *service = qobject_cast<OnDeviceTextService *>(&services().text());
    ASSERT_TRUE(service);
    const QStringList texts{QStringLiteral("Good morning"), QStringLiteral("Good morning")};
    for (const QString &text : texts)
        emit service->translateRequested(text);
    ASSERT_EQ(services().shell().auxWindows().size(), 2);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const auto *window = qobject_cast<TranslateWindow *>(services().shell().auxWindows().at(i).data());
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->model().original(), texts.at(i));
    }
    EXPECT_NE(services().shell().auxWindows().first(), services().shell().auxWindows().last());
    EXPECT_EQ(services().windows().count(), 2);
    services().shell().auxWindows().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(services().shell().auxWindows().size(), 1);
    EXPECT_EQ(services().windows().count(), 1);
}

TEST_F(ShellFixture, RecordingOrScrollingBlocksIdle)
{
    services();
    recording->recording = true;
    EXPECT_FALSE(services().shell().isIdle());
    recording->recording = false;
    capture->scrolling = true;
    EXPECT_FALSE(services().shell().isIdle());
}

TEST_F(ShellFixture, VisibleHudPanelBlocksIdleAndAHiddenOneDoesNot)
{
    // The kit's panels (toasts among them) state their role themselves; nothing registers them.
    PlainWindowSystem windows;
    HUDWindow panel(QRect(0, 0, 120, 40), 0, windows);
    EXPECT_TRUE(services().shell().isIdle());
    panel.show();
    EXPECT_FALSE(services().shell().isIdle());
    panel.hide();
    EXPECT_TRUE(services().shell().isIdle());
}

TEST_F(ShellFixture, IdleFollowsTheRolesOfVisibleWindows)
{
    struct Case
    {
        const char *name;
        std::optional<WindowRole> role;
        bool idleWhileVisible;
    };
    const Case cases[] = {
        {"overlay", WindowRole::overlay, false}, {"editor", WindowRole::editor, false},
        {"HUD panel", WindowRole::hud, false},   {"pin", WindowRole::pin, false},
        {"other role", WindowRole::other, true}, {"no role", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        if (c.role)
            services().shell().setWindowRole(window.get(), *c.role);
        window->show();
        EXPECT_EQ(services().shell().isIdle(), c.idleWhileVisible);
        window.reset(); // destroyed: its role is forgotten
        EXPECT_TRUE(services().shell().isIdle());
        EXPECT_TRUE(services().windows().windows(c.role.value_or(WindowRole::other)).isEmpty());
    }
}

TEST_F(ShellFixture, ReopenBringsAnEditorForwardBeforeOtherWindows)
{
    QWidget settings;
    QWidget editorWindow;
    settings.show();
    editorWindow.show();
    services().shell().setWindowRole(&editorWindow, WindowRole::editor);
    QApplication::setActiveWindow(&settings);
    EXPECT_FALSE(services().controller().handleReopen());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&editorWindow));
    EXPECT_TRUE(log.isEmpty()); // no settings window was opened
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
        EXPECT_EQ(ApplicationController::openedImageScale(c.pixels, c.points), c.scale);
    }
}

TEST_F(ShellFixture, OpenFilesDecodesOffTheMainThreadAndOpensInOrderSkippingWhatIsNoImage)
{
    const auto save = [this](const QString &name, QSize size, int dpi) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    const QString first = save(QStringLiteral("shot.png"), QSize(40, 20), 144);
    const QString second = save(QStringLiteral("later.png"), QSize(30, 10), 72);
    const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();

    services().controller().openFiles({notes, first, m_dir.filePath(QStringLiteral("missing.png"))});
    services().controller().openFiles({second}); // handed over while the first batch is still decoding
    EXPECT_TRUE(editor->opened.isEmpty());       // nothing is decoded on the caller's turn
    // The last file opens last, so every earlier one has been handled by then.
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor->opened.size() == 2; }));
    EXPECT_EQ(editor->opened.at(0)->image().size(), QSize(40, 20));
    EXPECT_EQ(editor->opened.at(0)->scale(), 2);
    EXPECT_EQ(editor->opened.at(0)->fileURL(), QUrl::fromLocalFile(first));
    EXPECT_EQ(editor->opened.at(1)->fileURL(), QUrl::fromLocalFile(second));
    EXPECT_EQ(editor->opened.at(1)->scale(), 1);
    EXPECT_EQ(toastTitles(), QStringList{QStringLiteral("“missing.png” does not exist.")})
        << "a file that cannot be opened is named on screen, the last one shown";
    EXPECT_EQ(services().toast().generation(), 2) << "one toast for each of the two files";
}

// Whether a handed-over file is a movie, an animated GIF or a picture is worked out on a worker, in the
// order given: a FIFO would block the interface for good, and a GIF's frames need not all be counted. A movie
// that cannot be opened is told on screen as a picture is.
TEST_F(ShellFixture, OpenFilesDecidesMovieOrPictureOffTheMainThreadAndTellsWhatCannotBeOpened)
{
    const auto put = [this](const QString &name, const QByteArray &bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // Two 1 x 1 frames.
    const QByteArray frame = QByteArray::fromHex("2c0000000001000100000202440100");
    const QString animated = put(QStringLiteral("anim.gif"),
                                 QByteArray("GIF89a") + QByteArray::fromHex("01000100800000000000ffffff") +
                                     frame + frame + QByteArray::fromHex("3b"));
    const QString movie = put(QStringLiteral("clip.mp4"), "played by the video editor, not read here");
    QImage image(QSize(40, 20), QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString shot = m_dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(image.save(shot));
    const QString fifoGif = m_dir.filePath(QStringLiteral("pipe.gif"));
    const QString fifoMovie = m_dir.filePath(QStringLiteral("pipe.mp4"));
    const HostileFile gifPipe(HostileFile::Kind::fifo, fifoGif);
    const HostileFile moviePipe(HostileFile::Kind::fifo, fifoMovie);
    const auto videoLines = [this] { return log.filter(QStringLiteral("video-editor:")); };

    services().controller().openFiles({fifoGif, animated, m_dir.filePath(QStringLiteral("missing.mp4"))});
    services().controller().openFiles({fifoMovie, movie, shot});
    EXPECT_FALSE(gifPipe.waitedOn());
    EXPECT_TRUE(videoLines().isEmpty()) << "nothing is opened on the caller's turn";
    EXPECT_EQ(services().toast().generation(), 0);
    // The picture comes last, so every earlier file has been handled by then.
    ASSERT_TRUE(waitUntil([this] { return editor->opened.size() == 1; }));
    EXPECT_EQ(editor->opened.at(0)->fileURL(), QUrl::fromLocalFile(shot));
    EXPECT_EQ(videoLines(), (QStringList{QStringLiteral("video-editor:") + animated,
                                         QStringLiteral("video-editor:") + movie}));
    EXPECT_EQ(services().toast().generation(), 3) << "the two FIFOs and the missing movie were told";
    EXPECT_EQ(toastTitles(),
              QStringList{QStringLiteral("“pipe.mp4” cannot be opened: it is not a regular file")});
    EXPECT_FALSE(gifPipe.waitedOn());
    EXPECT_FALSE(moviePipe.waitedOn());
}

// Open Last Capture hands the file to the desktop; when no program there takes it (no launcher installed, or
// none for the type), a click that did nothing would be all the user saw.
TEST_F(ShellFixture, OpenLastCaptureSaysSoWhenNoProgramTakesTheFile)
{
    struct Case
    {
        const char *name;
        QString file;
        bool accepts;
        QString notice; // empty: no notice
    };
    const QList<Case> cases = {
        {"taken", QStringLiteral("/pictures/shot.png"), true, QString()},
        {"refused picture", QStringLiteral("/pictures/shot.png"), false,
         QStringLiteral("No program is set up to open PNG files")},
        {"refused movie", QStringLiteral("/pictures/clip.mp4"), false,
         QStringLiteral("No program is set up to open MP4 files")},
        {"refused, no suffix", QStringLiteral("/pictures/shot"), false,
         QStringLiteral("No program is set up to open these files")},
    };
    const auto shownTexts = [this] {
        QStringList texts;
        if (HUDWindow *toast = services().toast().current()) {
            for (const QLabel *label : toast->findChildren<QLabel *>())
                texts << label->text();
        }
        return texts;
    };
    services(); // makes the capture service double
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sharing.requests.clear();
        sharing.accepts = c.accepts;
        capture->setLastCaptureFile(c.file);
        const qint64 toasts = services().toast().generation();
        services().controller().runMenuCommand(StatusMenuModel::Command::openLastCapture);
        EXPECT_EQ(sharing.requests, QStringList{QStringLiteral("open ") + c.file});
        if (c.notice.isEmpty()) {
            EXPECT_EQ(services().toast().generation(), toasts);
        } else {
            EXPECT_EQ(services().toast().generation(), toasts + 1);
            EXPECT_TRUE(shownTexts().contains(c.notice)) << shownTexts().join(u'|').toStdString();
        }
    }
}

TEST_F(ShellFixture, PinFromFileDecodesOffTheMainThreadAndPinsOnlyAnImage)
{
    const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    QImage image(QSize(40, 20), QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString shot = m_dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(image.save(shot));
    const auto pinLines = [this] { return log.filter(QStringLiteral("pin:")); };

    services().controller().pinFile(notes);
    services().controller().pinFile(shot);
    EXPECT_TRUE(pinLines().isEmpty()); // nothing is decoded on the caller's turn
    // The two files are decoded side by side, so either answer may come first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pinLines().isEmpty() && services().toast().generation() > 0; }))
        << pinLines().join(u'|').toStdString();
    EXPECT_EQ(pinLines(), QStringList{QStringLiteral("pin:40x20")});
    EXPECT_EQ(services().toast().generation(), 1) << "the text file was refused on screen";
    EXPECT_EQ(toastTitles(), QStringList{QStringLiteral(
                                 "“notes.txt” is not a PNG, JPEG, HEIC, TIFF, WebP, GIF or BMP image.")});
}

// The Screenshots page's language popup offers the installed recognition languages; the list is loaded in
// the background, so an ask before the first load has landed returns none rather than waiting.
TEST_F(ShellFixture, SettingsOfferTheInstalledRecognitionLanguages)
{
    AppSettingsShell shell(services());
    const QStringList installed = TextRecognizer::supportedLanguages();
    ASSERT_TRUE(installed.contains(QStringLiteral("en"))) << installed.join(u',').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.recognitionLanguages() == installed; }, 10000));
}

// The translation target popup offers what the installed translator pairs reach (apertium-eng-spa here).
TEST_F(ShellFixture, SettingsOfferTheInstalledTranslationTargets)
{
    withText = false; // the container's own text service and its translator
    AppSettingsShell shell(services());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shell.translationTargets().contains(QStringLiteral("es")); }, 10000))
        << shell.translationTargets().join(u',').toStdString();
}

} // namespace
