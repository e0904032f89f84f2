// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"

#include "app/ApplicationController.h"
#include "app/AskClaudeModule.h"
#include "app/BackgroundsModule.h"
#include "app/CaptureModule.h"
#include "app/DeliveryModule.h"
#include "app/HiddenWindowMemory.h"
#include "app/HistoryModule.h"
#include "app/PipelineModule.h"
#include "app/RecordingModule.h"
#include "app/ScrollingModule.h"
#include "app/SettingsModule.h"
#include "app/TextModule.h"
#include "app/UploadsModule.h"
#include "app/VideoEditorModule.h"

#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "backgrounds/TrimCache.h"
#include "capture/AlertOnlySounds.h"
#include "capture/CaptureSounds.h"
#include "capture/Capturer.h"
#include "capture/ClipboardWriter.h"
#include "capture/Pipeline.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/AsyncTask.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/Logging.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "editor/EditorManager.h"
#include "editor/EditorWindowDialogs.h"
#include "overlay/CapturePanels.h"
#include "platform/DesktopSettingsSource.h"
#include "platform/PlainWindowSystem.h"
#include "platform/ScreenColorSampler.h"
#include "platform/UnavailableSecretStore.h"
#include "platform/WallpaperSource.h"
#include "services/AccountKeyStore.h"
#include "shell/FirstWindow.h"
#include "shell/GlobalShortcuts.h"
#include "shell/HotKeyDispatcher.h"
#include "shell/LoginItem.h"
#include "shell/PermissionManager.h"
#include "shell/RemoteCommand.h"
#include "shell/ShortcutSettingsService.h"
#include "shell/StatusItemController.h"
#include "shell/Updater.h"
#include "shell/WindowRegistry.h"
#include "ui/HUDWindow.h"
#include "ui/Scheduler.h"
#include "ui/ScreenToast.h"

#include <QCoreApplication>
#include <QUrl>
#include <QWidget>

namespace quillo {

AppServices::AppServices(PlatformFacilities platform, AppParts app, Neighbours neighbours, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_app(std::move(app)),
      m_neighbours(std::move(neighbours))
{
    Q_ASSERT(m_app.store && m_app.scheduler);
    Q_ASSERT(m_platform.permissions && m_platform.loginItem && m_platform.launcher);
    m_controller = std::make_unique<ApplicationController>(*this);
    if (!m_platform.windowSystem) {
        m_plainWindows = std::make_unique<PlainWindowSystem>();
        m_platform.windowSystem = m_plainWindows.get();
    }
    if (!m_platform.secrets) {
        m_noKeyring = std::make_unique<UnavailableSecretStore>();
        m_platform.secrets = m_noKeyring.get();
    }
    m_accountKey = std::make_unique<AccountKeyStore>(*m_platform.secrets);
    m_prefs = std::make_unique<Preferences>(*m_app.store);
    m_prefs->general().setLoginItemUpdater(
        [this](bool wanted) { LoginItem::update(*m_platform.loginItem, wanted); });

    m_permissions = std::make_unique<PermissionManager>(*m_platform.permissions, *m_platform.launcher,
                                                        *m_app.store, *m_app.scheduler);
    connect(m_permissions.get(), &PermissionManager::quitRequested, m_controller.get(),
            &ApplicationController::requestQuit);
    m_shortcuts = std::make_unique<GlobalShortcuts>(*m_app.store, m_platform.globalShortcuts);
    m_shortcutChecker = std::make_unique<SystemShortcutChecker>(*m_shortcuts, m_platform.desktopSettings,
                                                                m_platform.processes);
    // The session's desktop settings can also open their shortcut page.
    auto shortcutSettings = std::make_unique<ShortcutSettingsService>(*m_shortcuts, *m_shortcutChecker,
                                                                      m_platform.desktopSettings);
    if (m_platform.capabilities.shortcuts == PlatformCapabilities::ShortcutBinding::boundByCommand)
        shortcutSettings->setBoundByCommand(QCoreApplication::applicationFilePath());
    m_shortcutSettings = std::move(shortcutSettings);
    m_windows = std::make_unique<WindowRegistry>();
    m_hiddenWindows = std::make_unique<HiddenWindowMemory>(*m_platform.windowSystem, *m_app.scheduler);
    m_displays = std::make_unique<ScreenDisplayCatalog>(
        m_platform.windowSystem, m_platform.capabilities.windowList ? m_platform.windowList : nullptr,
        m_platform.capabilities);
    if (m_platform.sounds)
        m_sounds = std::make_unique<CaptureSounds>(*m_platform.sounds, m_prefs->capture());
    else
        m_sounds = std::make_unique<AlertOnlySounds>();
    if (m_platform.wallpaper) {
        m_wallpaper = std::make_unique<WallpaperProvider>(
            *m_platform.wallpaper, [this] { return m_permissions->screenRecording(); }, *m_displays);
    }
    makeMissingNeighbours();

    m_updater = std::make_unique<Updater>(m_app.updates, m_prefs->general(), *m_app.scheduler,
                                          [this] { return isIdle(); });
    StatusItemController::Sources sources{
        *m_shortcuts, *m_permissions,   *m_shortcutChecker,      *m_updater, *m_prefs,
        capture(),    recording(),      quickAccess(),           pins(),     history(),
        uploads(),    settingsWindow(), m_app.updates != nullptr};
    m_statusItem = std::make_unique<StatusItemController>(
        sources, *m_app.scheduler, *m_platform.windowSystem,
        [this](StatusMenuModel::Command command) { m_controller->runMenuCommand(command); });

    m_permissionWasGranted = m_permissions->screenRecording();
}

void AppServices::makeMissingNeighbours()
{
    // The one place where a subsystem's own service takes over from its unavailable one.
    auto &n = m_neighbours;
    if (!n.history)
        n.history =
            HistoryModule::make({.prefs = *m_prefs, .root = {}, .scheduler = m_app.scheduler, .text = [this] {
                                     return m_neighbours.text.get();
                                 }});
    if (!n.videoEditor)
        n.videoEditor = VideoEditorModule::make({.prefs = *m_prefs,
                                                 .scheduler = *m_app.scheduler,
                                                 .sharing = m_platform.sharing,
                                                 .mediaFolder = {},
                                                 .uploads = [this] { return m_neighbours.uploads.get(); },
                                                 .audio = m_platform.audioOutput});
    if (!n.askClaude)
        n.askClaude =
            AskClaudeModule::make({.windows = *m_platform.windowSystem, .accountKey = *m_accountKey});
    // Capture Text, automatic redaction and the pipeline's failures share the one on-screen toast.
    m_toast = std::make_unique<ScreenToast>(*m_app.scheduler, *m_platform.windowSystem);
    if (!n.uploads) {
        n.uploads = UploadsModule::make({.store = *m_app.store,
                                         .secrets = *m_platform.secrets,
                                         .accountKey = *m_accountKey,
                                         .capturePrefs = m_prefs->capture(),
                                         .toast = *m_toast,
                                         .history = history(),
                                         .launcher = *m_platform.launcher,
                                         .pipeline = [this] { return m_pipeline.get(); },
                                         .showCloudSettings = [this] { showSettings(SettingsTab::cloud); }});
    }
    if (!n.text)
        n.text = TextModule::make({*m_prefs, *m_toast, *m_app.scheduler, *m_platform.windowSystem, *this});
    if (!n.settingsWindow)
        n.settingsWindow = SettingsModule::make(*this, *m_prefs, *m_app.store, *m_app.scheduler);
    if (!n.recording) {
        n.recording = RecordingModule::make(
            {.prefs = *m_prefs,
             .displays = *m_displays,
             .frames = m_platform.frameStreams,
             .input = m_platform.inputMonitors,
             .accessibility = m_platform.accessibilityFocus,
             .audio = m_platform.audio,
             .sounds = m_platform.sounds,
             .toast = *m_toast,
             .scheduler = *m_app.scheduler,
             .keys = m_platform.keyMonitor,
             .windows = *m_platform.windowSystem,
             .history = history(),
             .uploads = uploads(),
             .quickAccess = [this]() -> QuickAccessService & { return quickAccess(); },
             .shell = *this,
             .frontApp = [this] { return m_capturer ? m_capturer->frontmostAppName() : std::nullopt; },
             .mediaFolder = {}});
    }
    // Last: these reach the others, and the pipeline.
    makePipeline();
    if (!n.editor)
        n.editor = makeEditor();
    if (!n.scrolling) {
        n.scrolling = ScrollingModule::make({.capturer = m_capturer.get(),
                                             .pipeline = m_pipeline.get(),
                                             .prefs = *m_prefs,
                                             .scheduler = *m_app.scheduler,
                                             .windows = *m_platform.windowSystem,
                                             .capabilities = m_platform.capabilities,
                                             .keys = m_platform.keyMonitor,
                                             .scroller = m_platform.scrollPoster,
                                             .toast = m_toast.get(),
                                             .sounds = *m_sounds,
                                             .displays = *m_displays});
    }
    const DeliveryModule::Needs delivery{.pipeline = m_pipeline.get(),
                                         .prefs = *m_prefs,
                                         .scheduler = *m_app.scheduler,
                                         .windows = *m_platform.windowSystem,
                                         .capabilities = m_platform.capabilities,
                                         .displays = *m_displays,
                                         .editor = editor(),
                                         .uploads = uploads(),
                                         .history = history(),
                                         .shell = *this};
    if (!n.pins)
        n.pins = DeliveryModule::makePins(delivery);
    if (!n.quickAccess)
        n.quickAccess = DeliveryModule::makeQuickAccess(delivery, pins());
    if (!n.capture)
        n.capture = makeCapture();
    if (m_editorManager)
        m_editorManager->setPins(pins());
    DeliveryModule::connectPipeline(m_pipeline.get(), quickAccess(), editor(), pins());
    HistoryModule::attachWindow(history(),
                                {.prefs = *m_prefs,
                                 .settings = *m_app.store,
                                 .scheduler = *m_app.scheduler,
                                 .shell = *this,
                                 .editor = editor(),
                                 .pins = pins(),
                                 .pipeline = m_pipeline.get(),
                                 .sharing = m_platform.sharing,
                                 .showRetentionSettings = [this] { showSettings(SettingsTab::advanced); }});
}

void AppServices::makePipeline()
{
    const PlatformFacilities &p = m_platform;
    if (!p.screenGrab)
        return;
    // Without a window list everything but window capture works.
    WindowListBackend &windows = p.capabilities.windowList && p.windowList
                                     ? *p.windowList
                                     : static_cast<WindowListBackend &>(m_unlistedWindows);
    PipelineModule module = PipelineModule::make({.screenGrab = *p.screenGrab,
                                                  .windows = windows,
                                                  .prefs = *m_prefs,
                                                  .shell = *this,
                                                  .history = history(),
                                                  .uploads = uploads(),
                                                  .recording = recording(),
                                                  .sounds = *m_sounds,
                                                  .toast = *m_toast,
                                                  .displays = *m_displays,
                                                  .wallpaper = m_wallpaper.get(),
                                                  .wallpaperSource = p.wallpaper,
                                                  .temporaryFolder = m_app.temporaryFolder});
    m_capturer = std::move(module.capturer);
    m_backgroundPictures = std::move(module.pictures);
    if (m_backgroundPictures)
        m_backgroundPictures->releaseWhenIdle(*m_app.scheduler);
    m_compositionPainter = std::move(module.painter);
    m_pipeline = std::move(module.pipeline);
}

std::unique_ptr<EditorService> AppServices::makeEditor()
{
    if (!m_backgroundPictures) {
        m_backgroundPictures = BackgroundsModule::makePictures(m_wallpaper.get(), m_platform.wallpaper);
        m_backgroundPictures->releaseWhenIdle(*m_app.scheduler);
    }
    auto manager = EditorModule::make({.prefs = *m_prefs,
                                       .scheduler = *m_app.scheduler,
                                       .pictures = *m_backgroundPictures,
                                       .pipeline = m_pipeline.get(),
                                       .uploads = uploads(),
                                       .history = history(),
                                       .text = text(),
                                       .askClaude = askClaude(),
                                       .shell = *this,
                                       .displays = *m_displays,
                                       .touch = m_touchInput,
                                       .sharing = m_platform.sharing,
                                       .screenGrab = m_platform.screenGrab,
                                       .windows = *m_platform.windowSystem},
                                      m_editorParts);
    m_editorManager = manager.get();
    return manager;
}

std::unique_ptr<CaptureService> AppServices::makeCapture()
{
    return CaptureModule::make({.capturer = m_capturer.get(),
                                .pipeline = m_pipeline.get(),
                                .prefs = *m_prefs,
                                .displays = *m_displays,
                                .sounds = *m_sounds,
                                .permissions = *m_permissions,
                                .shell = *this,
                                .recording = recording(),
                                .scrolling = scrolling(),
                                .text = text(),
                                .editor = editor(),
                                .quickAccess = quickAccess(),
                                .askClaude = askClaude(),
                                .wallpaper = m_wallpaper.get(),
                                .touch = m_touchInput,
                                .screenGrab = m_platform.screenGrab,
                                .windows = *m_platform.windowSystem,
                                .capabilities = m_platform.capabilities,
                                .scheduler = *m_app.scheduler,
                                .keys = m_platform.keyMonitor,
                                .owner = *this},
                               m_panels);
}

void AppServices::playShutterSound()
{
    m_sounds->playShutterSound();
}

void AppServices::playAlert()
{
    m_sounds->playAlert();
}

AppServices::~AppServices()
{
    m_controller.reset();
    // These hold the other services by reference; the settings and onboarding windows (a shortcut recorder
    // among them) reach the settings, the permissions and the shortcuts.
    m_neighbours.settingsWindow.reset();
    m_hotKeys.reset();
    m_statusItem.reset();
    // The coordinator's tasks, the cards and the pins reach the pipeline; the pipeline reaches the
    // background pictures, and they the wallpaper.
    m_neighbours.capture.reset();
    m_neighbours.scrolling.reset();
    // A recording running at quit is finished and saved; its notices and cards are still there.
    m_neighbours.recording.reset();
    m_neighbours.quickAccess.reset();
    m_neighbours.pins.reset();
    // Open editors reach the pipeline, the background pictures and the settings.
    m_neighbours.editor.reset();
    m_editorManager = nullptr;
    // The coordinator reaches the text service; it closes its translate windows while the registry and the
    // settings they use are still there.
    m_neighbours.text.reset();
    m_pipeline.reset();
    m_compositionPainter.reset();
    m_backgroundPictures.reset();
    m_wallpaper.reset();
}

void AppServices::didFinishLaunching()
{
    if (m_prefs->general().showMenuIcon())
        m_statusItem->install();
    registerHotKeys();
    if (m_wallpaper)
        m_wallpaper->start();
    // Other programs hand us images through the desktop file's MimeType list (Open With); there is no
    // run-time registration to make for that.
    m_updater->start();
    text().warmUpRecognizer();
    RecordingModule::recoverLeftovers(recording(), *m_toast);
    m_touchInput.install();
    startPermissionWatch();
    syncLoginItem();
    // The one-time shortcut-conflict check needs the desktop's table: everything else starts at once, the
    // first window once that read has landed (milliseconds; a few seconds at most when gsettings hangs).
    const DesktopSettingsSource *desktop = m_platform.desktopSettings;
    if (!desktop || desktop->isReady())
        chooseFirstWindow();
    else
        connect(desktop, &DesktopSettingsSource::ready, this, &AppServices::chooseFirstWindow,
                Qt::SingleShotConnection);
}

void AppServices::registerHotKeys()
{
    m_hotKeys = std::make_unique<HotKeyDispatcher>(*m_shortcuts,
                                                   HotKeyDispatcher::Services{.permissions = *m_permissions,
                                                                              .shell = *this,
                                                                              .capture = capture(),
                                                                              .recording = recording(),
                                                                              .pins = pins(),
                                                                              .history = history()});
    m_hotKeys->registerHotKeys();
}

void AppServices::runRemoteCommand(const RemoteCommand &command)
{
    const ShortcutName *name = RemoteCommand::shortcutOf(command.word);
    if (!name || !m_hotKeys)
        return;
    if (!command.token.isEmpty() && m_platform.windowSystem)
        m_platform.windowSystem->setActivationToken(command.token);
    m_hotKeys->press(*name);
}

void AppServices::startPermissionWatch()
{
    // Queued: the handler runs after the refresh that noticed the change has finished.
    connect(m_permissions.get(), &PermissionManager::screenRecordingChanged, this,
            &AppServices::permissionChanged, Qt::QueuedConnection);
}

void AppServices::permissionChanged()
{
    const bool granted = m_permissions->screenRecording();
    if (m_permissionWasGranted && !granted) {
        if (capture().hasOpenOverlay())
            capture().cancelOverlay();
        showOnboarding(OnboardingStep::permissions);
    }
    m_permissionWasGranted = granted;
}

void AppServices::syncLoginItem()
{
    if (!m_app.store->contains(PreferenceKeys::launchAtLogin))
        m_prefs->general().setLaunchAtLogin(true);
    m_prefs->general().syncLaunchAtLogin(LoginItem::isEnabled(*m_platform.loginItem));
}

void AppServices::chooseFirstWindow()
{
    FirstWindow::Inputs inputs;
    inputs.resumeStep = m_app.store->jsonValue(resumeStepKey);
    inputs.onboardingDone = m_prefs->general().onboardingDone();
    inputs.screenRecording = m_permissions->screenRecording();
    inputs.accessibility = m_permissions->accessibility();
    inputs.shownShortcutConflict = m_app.store->boolValue(shownShortcutConflictKey);
    // As the status menu knows it, so that the desktop's table is not read a second time.
    inputs.shortcutConflict = m_statusItem->state().shortcutConflict;

    const FirstWindow choice = FirstWindow::choose(inputs);
    switch (choice.kind) {
    case FirstWindow::Kind::onboarding:
        showOnboarding(choice.step);
        break;
    case FirstWindow::Kind::shortcutSettings:
        // Only a redirect the user saw counts; without a settings window the next launch tries again.
        if (showSettings(SettingsTab::shortcuts))
            m_app.store->setValue(shownShortcutConflictKey, true);
        break;
    case FirstWindow::Kind::libraryQuestion:
        m_app.scheduler->schedule(libraryQuestionDelayMs, this, [this] { uploads().askLibraryUploadOnce(); });
        break;
    }
}

void AppServices::onboardingFinished()
{
    m_prefs->general().setOnboardingDone(true);
    m_app.store->remove(resumeStepKey);
}

bool AppServices::showOnboarding(std::optional<OnboardingStep> step)
{
    return settingsWindow().showOnboarding(step);
}

void AppServices::resetWarnings()
{
    m_app.store->remove(shownShortcutConflictKey);
}

bool AppServices::showSettings(std::optional<SettingsTab> tab)
{
    return settingsWindow().showSettings(tab);
}

void AppServices::showHistory()
{
    history().showHistory();
}

void AppServices::openAuxWindow(QWidget *window)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_auxWindows.append(window);
    noteWindowOpened(window);
    connect(window, &QObject::destroyed, this, [this, window] {
        removeAuxWindow(window);
        noteWindowClosed(window);
    });
    window->show();
    window->raise();
    window->activateWindow();
}

void AppServices::openVideoEditor(const QString &movieFile)
{
    openAuxWindow(videoEditor().makeVideoEditor(movieFile));
}

void AppServices::openTranslate(const QString &text)
{
    openAuxWindow(this->text().makeTranslate(text));
}

void AppServices::openAskClaude(const QImage &image, double scale)
{
    openAuxWindow(askClaude().makeAskClaude(image, scale));
}

void AppServices::showPermissionsOnboarding()
{
    showOnboarding(OnboardingStep::permissions);
}

void AppServices::setLastCapture(std::shared_ptr<CaptureResult> result)
{
    capture().setLastResult(std::move(result));
}

void AppServices::setLastCaptureFile(const QUrl &file)
{
    capture().setLastCaptureFile(file.toLocalFile());
}

void AppServices::setStatusHighlighted(bool highlighted)
{
    m_statusItem->setHighlighted(highlighted);
}

void AppServices::removeAuxWindow(QWidget *window)
{
    // By identity: during its destruction the window's guarded pointers may already read null.
    m_auxWindows.removeIf(
        [window](const QPointer<QWidget> &entry) { return entry.isNull() || entry.data() == window; });
}

void AppServices::noteWindowOpened(const void *window)
{
    m_windows->noteWindowOpened(window);
}

void AppServices::noteWindowClosed(const void *window)
{
    m_windows->noteWindowClosed(window);
}

void AppServices::setWindowRole(QWidget *window, WindowRole role)
{
    m_windows->setRole(window, role);
}

void AppServices::setStatusItemVisible(bool visible)
{
    if (visible)
        m_statusItem->install();
    else
        m_statusItem->remove();
}

void AppServices::pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale)
{
    pins().pinImage(image, screenRect, scale);
}

void AppServices::pinLastCapture()
{
    if (!capture().hasLastResult() || !pins().isAvailable()) {
        playAlert();
        return;
    }
    // A settled last capture is read back from its file off this thread.
    whenFinished(capture().restoreLastResult(this), this,
                 [this](const QFuture<Result<std::shared_ptr<CaptureResult>>> &restored) {
                     const Result<std::shared_ptr<CaptureResult>> last =
                         answerOr(restored, Result<std::shared_ptr<CaptureResult>>(Error::cancelled()));
                     if (!last || !pins().isAvailable()) {
                         if (!last)
                             qCWarning(lcApp).noquote()
                                 << QStringLiteral("Quillo: the last capture could not be read back: ") +
                                        last.error().detail;
                         playAlert();
                         return;
                     }
                     const std::shared_ptr<CaptureResult> &pinned = *last;
                     pins().openPin(pinned->image(), pinned->screenRect(), pinned->scale(),
                                    pinned->historyID());
                 });
}

bool AppServices::isIdle() const
{
    if (recording().isRecording() || capture().isScrolling())
        return false;
    if (!m_auxWindows.isEmpty())
        return false;
    return !m_windows->hasVisibleBusyWindow();
}

} // namespace quillo
