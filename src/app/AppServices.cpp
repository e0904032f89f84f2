// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"

#include "app/AppOnboardingShell.h"
#include "app/AppSettingsShell.h"

#include "backgrounds/AutoBackgroundProcessor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "backgrounds/TrimCache.h"
#include "capture/AlertOnlySounds.h"
#include "capture/CaptureSounds.h"
#include "capture/Capturer.h"
#include "capture/ClipboardWriter.h"
#include "capture/Pipeline.h"
#include "capture/SaveFailureNotice.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/Logging.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/UnavailableAskClaudeService.h"
#include "core/UnavailableCaptureService.h"
#include "core/UnavailableHistoryService.h"
#include "core/UnavailablePinService.h"
#include "core/UnavailableQuickAccessService.h"
#include "core/UnavailableRecordingService.h"
#include "core/UnavailableScrollingService.h"
#include "core/UnavailableUploadService.h"
#include "core/UnavailableVideoEditorService.h"
#include "core/UnsavedEditor.h"
#include "delivery/PinController.h"
#include "delivery/QuickAccessController.h"
#include "editor/EditorManager.h"
#include "editor/EditorWindowSheets.h"
#include "editor/FrozenScreenColorSampler.h"
#include "editor/UnavailableScreenColorSampler.h"
#include "imaging/ImageOps.h"
#include "overlay/CaptureCoordinator.h"
#include "overlay/CapturePanels.h"
#include "overlay/OverlayPanels.h"
#include "overlay/OverlaySurface.h"
#include "overlay/OverlaySurfaceFactory.h"
#include "platform/DesktopSettingsSource.h"
#include "platform/PlainWindowSystem.h"
#include "platform/WallpaperSource.h"
#include "platform/linux/ApertiumEngine.h"
#include "scrolling/ScrollingCapture.h"
#include "settings/SettingsWindows.h"
#include "shell/FirstWindow.h"
#include "shell/GlobalShortcuts.h"
#include "shell/HotKeyDispatcher.h"
#include "shell/LoginItem.h"
#include "shell/PermissionManager.h"
#include "shell/ShortcutSettingsService.h"
#include "shell/StatusItemController.h"
#include "shell/Updater.h"
#include "shell/WindowRegistry.h"
#include "text/AutoRedactProcessor.h"
#include "text/OnDeviceTextService.h"
#include "ui/HUDWindow.h"
#include "ui/Scheduler.h"
#include "ui/ScreenToast.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent>

#include <cmath>

namespace quillo {

namespace {

struct DecodedFile
{
    QString path;
    std::optional<QImage> image;
    QString failure; // the log's detail when there is no image
};

// Runs on the thread pool: nothing may escape it, so a failure of any kind becomes the file's failure.
DecodedFile decode(const QString &path)
{
    try {
        Result<QImage> image = ImageOps::load(path);
        if (!image)
            return {path, std::nullopt, image.error().detail};
        return {path, std::move(*image), QString()};
    } catch (const std::exception &exception) {
        return {path, std::nullopt, QString::fromLocal8Bit(exception.what())};
    } catch (...) {
        return {path, std::nullopt, QStringLiteral("unexpected failure")};
    }
}

bool hasTitleBar(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !(widget->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

AppServices::AppServices(Platform platform, Neighbours neighbours, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_neighbours(std::move(neighbours))
{
    Q_ASSERT(m_platform.store && m_platform.permissions && m_platform.loginItem && m_platform.scheduler);
    if (!m_platform.hudWindows) {
        m_plainWindows = std::make_unique<PlainWindowSystem>();
        m_platform.hudWindows = m_plainWindows.get();
    }
    m_prefs = std::make_unique<Preferences>(*m_platform.store);
    m_prefs->general().setLoginItemUpdater(
        [this](bool wanted) { LoginItem::update(*m_platform.loginItem, wanted); });

    PermissionManager::Hooks permissionHooks;
    permissionHooks.requestQuit = [this] { requestQuit(); };
    m_permissions = std::make_unique<PermissionManager>(*m_platform.permissions, *m_platform.store,
                                                        *m_platform.scheduler, permissionHooks);
    m_shortcuts = std::make_unique<GlobalShortcuts>(*m_platform.store, m_platform.shortcuts);
    m_shortcutChecker = std::make_unique<SystemShortcutChecker>(*m_shortcuts, m_platform.desktopSettings,
                                                                m_platform.listProcesses);
    // The session's desktop settings can also open their shortcut page.
    m_shortcutSettings = std::make_unique<ShortcutSettingsService>(*m_shortcuts, *m_shortcutChecker,
                                                                   m_platform.desktopSettings);
    m_windows = std::make_unique<WindowRegistry>();
    m_displays = std::make_unique<ScreenDisplayCatalog>(
        m_platform.hudWindows, m_platform.capabilities.windowList ? m_platform.windowList : nullptr,
        m_platform.capabilities);
    if (m_platform.sounds)
        m_sounds = std::make_unique<CaptureSounds>(*m_platform.sounds, m_prefs->capture());
    else
        m_sounds = std::make_unique<AlertOnlySounds>();
    if (m_platform.wallpaper) {
        m_wallpaper = std::make_unique<WallpaperProvider>(
            *m_platform.wallpaper, [this] { return m_permissions->screenRecording(); },
            m_platform.wallpaperDisplays);
    }
    makeMissingNeighbours();

    m_updater = std::make_unique<Updater>(m_platform.updates, m_prefs->general(), *m_platform.scheduler,
                                          [this] { return isIdle(); });
    StatusItemController::Sources sources{*m_shortcuts,
                                          *m_permissions,
                                          *m_shortcutChecker,
                                          *m_updater,
                                          *m_prefs,
                                          capture(),
                                          recording(),
                                          quickAccess(),
                                          pins(),
                                          history(),
                                          uploads(),
                                          settingsWindow(),
                                          m_platform.updates != nullptr};
    m_statusItem = std::make_unique<StatusItemController>(
        sources, *m_platform.scheduler, *m_platform.hudWindows,
        [this](StatusMenuModel::Command command) { runMenuCommand(command); });

    m_permissionWasGranted = m_permissions->screenRecording();
}

void AppServices::makeMissingNeighbours()
{
    // The one place where a subsystem's own service takes over from its unavailable one.
    auto &n = m_neighbours;
    if (!n.recording)
        n.recording = std::make_unique<UnavailableRecordingService>();
    if (!n.history)
        n.history = std::make_unique<UnavailableHistoryService>();
    if (!n.uploads)
        n.uploads = std::make_unique<UnavailableUploadService>();
    if (!n.videoEditor)
        n.videoEditor = std::make_unique<UnavailableVideoEditorService>();
    if (!n.askClaude)
        n.askClaude = std::make_unique<UnavailableAskClaudeService>();
    // Capture Text, automatic redaction and the pipeline's failures share the one on-screen toast.
    m_toast = std::make_unique<ScreenToast>(*m_platform.scheduler, *m_platform.hudWindows);
    if (!n.text)
        n.text = makeText();
    if (!n.settingsWindow) {
        n.settingsWindow = std::make_unique<SettingsWindows>(SettingsWindows::Dependencies{
            *m_prefs, *m_platform.store, *m_platform.scheduler, std::make_unique<AppSettingsShell>(*this),
            std::make_unique<AppOnboardingShell>(*this)});
    }
    // Last: these reach the others, and the pipeline.
    makePipeline();
    if (!n.editor)
        n.editor = makeEditor();
    if (!n.scrolling)
        n.scrolling = makeScrolling();
    if (!n.pins)
        n.pins = makePins();
    if (!n.quickAccess)
        n.quickAccess = makeQuickAccess();
    if (!n.capture)
        n.capture = makeCapture();
    if (m_editorManager)
        m_editorManager->setPins(pins());
    connectPipeline();
}

void AppServices::makePipeline()
{
    const Platform &p = m_platform;
    if (!p.screenGrab)
        return;
    // Without a window list everything but window capture works.
    WindowListBackend &windows = p.capabilities.windowList && p.windowList
                                     ? *p.windowList
                                     : static_cast<WindowListBackend &>(m_unlistedWindows);
    m_capturer = std::make_unique<Capturer>(*p.screenGrab, windows, &m_prefs->capture());

    PipelineServices pipe{.autoRedact = nullptr,
                          .autoBackground = nullptr,
                          .shell = *this,
                          .history = history(),
                          .uploads = uploads(),
                          .recording = recording(),
                          .sounds = *m_sounds};
    m_backgroundPictures = std::make_unique<BackgroundRenderer>(m_wallpaper.get(), [source = p.wallpaper] {
        return source ? source->wallpaperFile() : std::nullopt;
    });
    m_compositionPainter = std::make_unique<CompositionPainter>(*m_backgroundPictures);
    pipe.autoRedact = std::make_shared<AutoRedactProcessor>(m_prefs->text(), *m_toast);
    pipe.autoBackground = std::make_shared<AutoBackgroundProcessor>(
        m_prefs->backgrounds(), m_prefs->editor(), *m_compositionPainter, m_wallpaper.get(), *m_displays);
    m_pipeline = std::make_unique<Pipeline>(m_prefs->capture(), pipe, p.temporaryFolder);
    connect(m_pipeline.get(), &Pipeline::saveFailed, this, [this](const Error &error, const QString &folder) {
        const SaveFailureNotice notice = SaveFailureNotice::of(error, folder, QDir::homePath());
        m_toast->show(notice.title, notice.detail, QStringLiteral("exclamationmark.triangle"), std::nullopt,
                      {}, ScreenToast::noticeDuration);
    });
}

void AppServices::connectPipeline()
{
    // Quick Access, the editor and pins use the pipeline, so they are made after it and reached through its
    // signals.
    if (!m_pipeline)
        return;
    connect(m_pipeline.get(), &Pipeline::quickAccessRequested, &quickAccess(), &QuickAccessService::show);
    connect(m_pipeline.get(), &Pipeline::editorRequested, &editor(), &EditorService::openEditor);
    connect(m_pipeline.get(), &Pipeline::pinRequested, &pins(),
            [this](const std::shared_ptr<CaptureResult> &r) {
                pins().openPin(r->image(), r->screenRect(), r->scale(), r->historyID());
            });
}

std::unique_ptr<EditorService> AppServices::makeEditor()
{
    if (!m_backgroundPictures) {
        m_backgroundPictures =
            std::make_unique<BackgroundRenderer>(m_wallpaper.get(), [source = m_platform.wallpaper] {
                return source ? source->wallpaperFile() : std::nullopt;
            });
    }
    m_trims = std::make_unique<TrimCache>();
    m_editorClipboard = std::make_unique<ClipboardWriter>();
    m_editorDialogs = std::make_unique<EditorWindowSheets>();
    if (m_platform.screenGrab)
        m_colorSampler =
            std::make_unique<FrozenScreenColorSampler>(*m_platform.screenGrab, *m_platform.hudWindows);
    else
        m_colorSampler = std::make_unique<UnavailableScreenColorSampler>();
    const EditorWindowServices services{.prefs = *m_prefs,
                                        .scheduler = *m_platform.scheduler,
                                        .pictures = *m_backgroundPictures,
                                        .trims = *m_trims,
                                        .pipeline = m_pipeline.get(),
                                        .clipboard = *m_editorClipboard,
                                        .uploads = uploads(),
                                        .history = history(),
                                        .text = text(),
                                        .dialogs = *m_editorDialogs,
                                        .sampler = *m_colorSampler,
                                        .shell = *this,
                                        .displays = *m_displays,
                                        .touch = m_touchInput,
                                        .sharing = m_platform.sharing,
                                        .pins = nullptr};
    auto manager = std::make_unique<EditorManager>(services);
    m_editorManager = manager.get();
    return manager;
}

std::unique_ptr<TextService> AppServices::makeText()
{
    auto text = std::make_unique<OnDeviceTextService>(
        OnDeviceTextService::Dependencies{m_prefs->text(), *m_toast, *m_platform.scheduler,
                                          *m_platform.hudWindows, std::make_shared<ApertiumEngine>()});
    connect(text.get(), &OnDeviceTextService::translateRequested, this, &AppServices::openTranslate);
    return text;
}

std::unique_ptr<QuickAccessService> AppServices::makeQuickAccess()
{
    if (!m_pipeline)
        return std::make_unique<UnavailableQuickAccessService>();
    auto controller = std::make_unique<QuickAccessController>(
        QuickAccessController::Dependencies{.preferences = m_prefs->quickAccess(),
                                            .capturePreferences = m_prefs->capture(),
                                            .pipeline = *m_pipeline,
                                            .editor = editor(),
                                            .uploads = uploads(),
                                            .pins = pins(),
                                            .scheduler = *m_platform.scheduler,
                                            .windowSystem = *m_platform.hudWindows,
                                            .clock = [] { return QDateTime::currentMSecsSinceEpoch(); },
                                            .capabilities = m_platform.capabilities,
                                            .displays = *m_displays});
    connect(controller.get(), &QuickAccessController::videoEditorRequested, this,
            [this](const QUrl &movie) { openVideoEditor(movie.toLocalFile()); });
    return controller;
}

std::unique_ptr<ScrollingService> AppServices::makeScrolling()
{
    if (!m_pipeline)
        return std::make_unique<UnavailableScrollingService>();
    return std::make_unique<ScrollingCapture>(
        ScrollingCapture::Dependencies{.capturer = *m_capturer,
                                       .pipeline = *m_pipeline,
                                       .capturePreferences = m_prefs->capture(),
                                       .overlayPreferences = m_prefs->overlay(),
                                       .scheduler = *m_platform.scheduler,
                                       .windowSystem = *m_platform.hudWindows,
                                       .capabilities = m_platform.capabilities,
                                       .keys = m_platform.keyMonitor,
                                       .scroller = m_platform.scroller,
                                       .toast = m_toast.get(),
                                       .sounds = *m_sounds,
                                       .displays = *m_displays});
}

std::unique_ptr<PinService> AppServices::makePins()
{
    if (!m_pipeline)
        return std::make_unique<UnavailablePinService>();
    return std::make_unique<PinController>(PinnedWindow::Dependencies{m_prefs->quickAccess(), *m_pipeline,
                                                                      editor(), *m_platform.scheduler,
                                                                      *m_platform.hudWindows},
                                           history(), *m_displays);
}

std::unique_ptr<CaptureService> AppServices::makeCapture()
{
    if (!m_pipeline)
        return std::make_unique<UnavailableCaptureService>();
    m_panels = makeOverlayPanels();
    return std::make_unique<CaptureCoordinator>(CaptureCollaborators{
        .capturer = *m_capturer,
        .pipeline = *m_pipeline,
        .prefs = *m_prefs,
        .panels = *m_panels,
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
        .makeSurface = makeOverlaySurfaces(),
        .altHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); }});
}

std::unique_ptr<CapturePanels> AppServices::makeOverlayPanels()
{
    OverlayPanels::Environment environment;
    environment.prefs = &m_prefs->overlay();
    environment.scheduler = m_platform.scheduler;
    environment.keyMonitor = m_platform.keyMonitor;
    environment.displays = m_displays.get();
    environment.windowSystem = m_platform.hudWindows;
    environment.toolAvailable = [this](OverlayIntent tool) {
        return capture().canServe(CaptureCoordinator::requestFor(tool));
    };
    return std::make_unique<OverlayPanels>(environment);
}

OverlaySession::SurfaceFactory AppServices::makeOverlaySurfaces()
{
    const OverlaySurfaceFactory factory(*m_prefs, m_touchInput, m_platform.screenGrab, *m_platform.hudWindows,
                                        m_platform.capabilities);
    // The overlay windows are made once the agent has settled, not at the first shortcut: a fresh
    // display-sized window takes many frames to appear.
    QTimer::singleShot(0, this, [this, factory] {
        factory.prepare(m_displays->displays(), m_prefs->overlay().freezeScreen());
    });
    return factory;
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
    if (m_decoder)
        m_decoder->cancel();
    // These hold the other services by reference; the settings and onboarding windows (a shortcut recorder
    // among them) reach the settings, the permissions and the shortcuts.
    m_neighbours.settingsWindow.reset();
    m_hotKeys.reset();
    m_statusItem.reset();
    // The coordinator's tasks, the cards and the pins reach the pipeline; the pipeline reaches the
    // background pictures, and they the wallpaper.
    m_neighbours.capture.reset();
    m_neighbours.scrolling.reset();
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
    if (!m_platform.store->contains(PreferenceKeys::launchAtLogin))
        m_prefs->general().setLaunchAtLogin(true);
    m_prefs->general().syncLaunchAtLogin(LoginItem::isEnabled(*m_platform.loginItem));
}

void AppServices::chooseFirstWindow()
{
    FirstWindow::Inputs inputs;
    inputs.resumeStep = m_platform.store->jsonValue(resumeStepKey);
    inputs.onboardingDone = m_prefs->general().onboardingDone();
    inputs.screenRecording = m_permissions->screenRecording();
    inputs.accessibility = m_permissions->accessibility();
    inputs.shownShortcutConflict = m_platform.store->boolValue(shownShortcutConflictKey);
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
            m_platform.store->setValue(shownShortcutConflictKey, true);
        break;
    case FirstWindow::Kind::libraryQuestion:
        m_platform.scheduler->schedule(libraryQuestionDelayMs, this,
                                       [this] { uploads().askLibraryUploadOnce(); });
        break;
    }
}

void AppServices::onboardingFinished()
{
    m_prefs->general().setOnboardingDone(true);
    m_platform.store->remove(resumeStepKey);
}

bool AppServices::handleReopen()
{
    QList<QWidget *> candidates;
    if (QWidget *active = QApplication::activeWindow(); active && hasTitleBar(active) && active->isVisible())
        candidates << active;
    const QList<QWidget *> topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (widget->isVisible() && !widget->isMinimized() && hasTitleBar(widget) &&
            !candidates.contains(widget))
            candidates << widget;
    }
    for (QWidget *widget : topLevels) {
        if (widget->isMinimized() && hasTitleBar(widget) && !candidates.contains(widget))
            candidates << widget;
    }
    if (candidates.isEmpty()) {
        showSettings();
        return true;
    }
    QWidget *chosen = candidates.first();
    for (QWidget *widget : std::as_const(candidates)) {
        if (m_windows->role(widget) == WindowRole::editor) {
            chosen = widget;
            break;
        }
    }
    if (chosen->isMinimized())
        chosen->showNormal();
    chosen->raise();
    chosen->activateWindow();
    return false;
}

QList<UnsavedEditor *> AppServices::openEditors() const
{
    return editor().openEditors();
}

bool AppServices::hasUnsavedChanges() const
{
    const QList<UnsavedEditor *> editors = openEditors();
    return std::any_of(editors.begin(), editors.end(),
                       [](const UnsavedEditor *editor) { return editor->isDirty(); });
}

AppServices::TerminateReply AppServices::shouldTerminate()
{
    if (!hasUnsavedChanges()) {
        m_isTerminating = true;
        return TerminateReply::now;
    }
    const QList<UnsavedEditor *> editors = openEditors();
    for (UnsavedEditor *editor : editors) {
        if (editor->isDirty()) {
            editor->confirmBeforeQuit([self = QPointer(this)](bool terminate) {
                if (self)
                    self->replyToTerminate(terminate);
            });
            return TerminateReply::later;
        }
    }
    m_isTerminating = true;
    replyToTerminate(true);
    return TerminateReply::later;
}

void AppServices::requestQuit()
{
    if (m_quitPending)
        return;
    m_quitPending = true;
    if (shouldTerminate() == TerminateReply::now)
        quitNow();
}

void AppServices::replyToTerminate(bool terminate)
{
    m_isTerminating = terminate;
    m_quitPending = false;
    if (terminate)
        quitNow();
}

void AppServices::quitNow()
{
    if (m_platform.quitApplication)
        m_platform.quitApplication();
    else
        QCoreApplication::quit();
}

bool AppServices::showOnboarding(std::optional<OnboardingStep> step)
{
    return settingsWindow().showOnboarding(step);
}

void AppServices::resetWarnings()
{
    m_platform.store->remove(shownShortcutConflictKey);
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

double AppServices::openedImageScale(int pixelWidth, double pointWidth)
{
    if (pointWidth <= 0)
        return 1;
    return std::max(1.0, std::round(pixelWidth / pointWidth));
}

void AppServices::openFiles(const QStringList &paths)
{
    m_filesToDecode += paths;
    if (!m_decoder)
        decodeQueuedFiles();
}

void AppServices::decodeQueuedFiles()
{
    if (m_filesToDecode.isEmpty())
        return;
    // One batch at a time, each decoded in its order: files handed over later open after earlier ones.
    const QStringList batch = std::exchange(m_filesToDecode, {});
    auto *watcher = new QFutureWatcher<DecodedFile>(this);
    m_decoder = watcher;
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher](int index) {
        const DecodedFile file = watcher->resultAt(index);
        openDecoded(file.path, file.image, file.failure);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_decoder = nullptr;
        watcher->deleteLater();
        decodeQueuedFiles();
    });
    watcher->setFuture(QtConcurrent::run([batch](QPromise<DecodedFile> &promise) {
        for (const QString &path : batch) {
            if (promise.isCanceled())
                return;
            promise.addResult(decode(path));
        }
    }));
}

void AppServices::openDecoded(const QString &path, const std::optional<QImage> &image, const QString &failure)
{
    if (!image || image->isNull()) {
        qCWarning(lcApp).noquote() << QStringLiteral("Quillo: cannot open %1: %2")
                                          .arg(path,
                                               failure.isEmpty() ? QStringLiteral("empty image") : failure);
        return;
    }
    const double pointWidth = ImageOps::pointSize(*image).width();
    CaptureResult::Fields fields;
    fields.fileURL = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    fields.original = *image;
    editor().openEditor(CaptureResult::create(*image, openedImageScale(image->width(), pointWidth),
                                              CaptureResult::Kind::area, fields));
}

void AppServices::pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale)
{
    pins().pinImage(image, screenRect, scale);
}

void AppServices::pinLastCapture()
{
    const std::shared_ptr<CaptureResult> last = capture().lastResult();
    if (!last || !pins().isAvailable()) {
        playAlert();
        return;
    }
    pins().openPin(last->image(), last->screenRect(), last->scale(), last->historyID());
}

void AppServices::pinImageFromFile()
{
    // Reached from a menu row that is disabled without pins.
    if (!pins().isAvailable())
        return;
    const QString path = QFileDialog::getOpenFileName(
        nullptr, tr("Pin to the Screen"), QString(),
        tr("Images (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.webp *.gif *.bmp)"));
    if (path.isEmpty())
        return;
    const Result<QImage> image = ImageOps::load(path);
    if (!image)
        return;
    // Unlike an opened file, a pin keeps the file's exact density (no rounding), under a point at least 1
    // wide.
    const double pointWidth = std::max(1.0, ImageOps::pointSize(*image).width());
    pinImage(*image, std::nullopt, image->width() / pointWidth);
}

bool AppServices::isIdle() const
{
    if (recording().isRecording() || capture().isScrolling())
        return false;
    if (!m_auxWindows.isEmpty())
        return false;
    return !m_windows->hasVisibleBusyWindow();
}

void AppServices::runMenuCommand(StatusMenuModel::Command command)
{
    using Command = StatusMenuModel::Command;
    switch (command) {
    case Command::none:
    case Command::capture:
        break;
    case Command::grantScreenRecording:
        showOnboarding(OnboardingStep::permissions);
        break;
    case Command::shortcutConflict:
        showSettings(SettingsTab::shortcuts);
        break;
    case Command::stopRecording:
        recording().stopRecording();
        break;
    case Command::togglePause:
        recording().togglePause();
        break;
    case Command::hideDesktopIcons:
        m_prefs->capture().setHideDesktopIcons(!m_prefs->capture().hideDesktopIcons());
        break;
    case Command::openLastCapture:
        if (const std::optional<QString> file = capture().lastCaptureFile())
            QDesktopServices::openUrl(QUrl::fromLocalFile(*file));
        break;
    case Command::restoreClosedThumbnail:
        quickAccess().restoreLastClosed();
        break;
    case Command::pinLastCapture:
        pinLastCapture();
        break;
    case Command::pinFromFile:
        pinImageFromFile();
        break;
    case Command::captureHistory:
        showHistory();
        break;
    case Command::openCloudLibrary:
        uploads().openLibrary();
        break;
    case Command::about:
        showSettings(SettingsTab::about);
        break;
    case Command::checkForUpdates:
        m_updater->checkForUpdates();
        break;
    case Command::settings:
        showSettings();
        break;
    case Command::quit:
        requestQuit();
        break;
    }
}

} // namespace quillo
