// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"

#include "core/DefaultsStore.h"
#include "shell/FirstWindow.h"
#include "shell/GlobalShortcuts.h"
#include "shell/HotKeyDispatcher.h"
#include "imaging/ImageOps.h"
#include "shell/LoginItem.h"
#include "shell/PermissionManager.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "ui/Scheduler.h"
#include "shell/StatusItemController.h"
#include "core/UnsavedEditor.h"
#include "shell/Updater.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QRunnable>
#include <QThreadPool>
#include <QUrl>
#include <QWidget>

#include <cmath>

namespace quillo {

namespace {

template <typename R> R callOr(const std::function<R()> &hook, R fallback)
{
    return hook ? hook() : fallback;
}

void notAvailable(const char *what)
{
    qWarning("Quillo: %s is not part of this build yet", what);
}

// A visible window of these kinds means the user is in the middle of something. Matched by class name so
// that the shell does not depend on the subsystems that define them.
bool isBusyWindow(const QWidget *widget)
{
    static const char *const busyClasses[] = {"quillo::OverlayWindow", "quillo::EditorWindow",
                                              "quillo::HUDWindow", "quillo::PinnedWindow"};
    if (!widget->isVisible())
        return false;
    for (const char *name : busyClasses) {
        if (widget->inherits(name))
            return true;
    }
    return false;
}

bool hasTitleBar(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !(widget->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

AppServices::AppServices(Platform platform, NeighbourServices neighbours, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_neighbours(std::move(neighbours))
{
    Q_ASSERT(m_platform.store && m_platform.permissions && m_platform.loginItem && m_platform.scheduler);
    m_prefs = std::make_unique<Preferences>(*m_platform.store);
    m_prefs->setLoginItemUpdater([this](bool wanted) { LoginItem::update(*m_platform.loginItem, wanted); });

    PermissionManager::Hooks permissionHooks;
    permissionHooks.requestQuit = [this] { requestQuit(); };
    m_permissions = std::make_unique<PermissionManager>(*m_platform.permissions, *m_platform.store,
                                                        *m_platform.scheduler, permissionHooks);
    m_shortcuts = std::make_unique<GlobalShortcuts>(*m_platform.store, m_platform.shortcuts);
    m_shortcutChecker = std::make_unique<SystemShortcutChecker>(*m_shortcuts, m_platform.readShortcutTable,
                                                                m_platform.listProcesses);
    m_windows = std::make_unique<WindowRegistry>();

    StatusItemController::Hooks statusHooks;
    statusHooks.state = [this] { return menuState(); };
    statusHooks.run = [this](StatusMenuModel::Command command) { runMenuCommand(command); };
    // Through the neighbours at call time: a subsystem wired after construction is seen at once.
    statusHooks.startCapture = [this](const CaptureRequest &request) {
        if (m_neighbours.startCapture)
            m_neighbours.startCapture(request);
    };
    statusHooks.showPermissionsOnboarding = [this] { showOnboarding(OnboardingStep::permissions); };
    statusHooks.elapsedText = [this] {
        return m_neighbours.elapsedText ? m_neighbours.elapsedText() : std::optional<QString>();
    };
    statusHooks.isRecordingPaused = [this] { return callOr(m_neighbours.isRecordingPaused, false); };
    m_statusItem = std::make_unique<StatusItemController>(*m_shortcuts, *m_permissions, *m_platform.scheduler,
                                                          statusHooks);

    m_updater = std::make_unique<Updater>(m_platform.updates, *m_prefs, *m_platform.scheduler,
                                          [this] { return isIdle(); });
    m_permissionWasGranted = m_permissions->screenRecording();
}

AppServices::~AppServices()
{
    // The status item holds the shortcut facility and the permissions by reference.
    m_hotKeys.reset();
    m_statusItem.reset();
}

void AppServices::didFinishLaunching()
{
    if (m_prefs->showMenuIcon())
        m_statusItem->install();
    registerHotKeys();
    if (m_neighbours.startWallpaper)
        m_neighbours.startWallpaper();
    // Other programs hand us images through the desktop file's MimeType list (Open With); there is no
    // run-time registration to make for that.
    m_updater->start();
    if (m_neighbours.warmUpTextRecognizer) {
        // Nothing waits for the warm-up; lowest priority so that it never competes with a capture.
        QThreadPool::globalInstance()->start(QRunnable::create(m_neighbours.warmUpTextRecognizer), -1);
    }
    if (m_neighbours.installTouchInput)
        m_neighbours.installTouchInput();
    startPermissionWatch();
    syncLoginItem();
    chooseFirstWindow();
}

void AppServices::registerHotKeys()
{
    HotKeyDispatcher::Services services;
    services.refreshPermissions = [this] { m_permissions->refresh(); };
    services.screenRecordingGranted = [this] { return m_permissions->screenRecording(); };
    services.startCapture = [this](const CaptureRequest &request) {
        if (m_neighbours.startCapture)
            m_neighbours.startCapture(request);
        else
            notAvailable("capturing");
    };
    services.showPermissionsOnboarding = [this] { showOnboarding(OnboardingStep::permissions); };
    services.togglePauseRecording = [this] {
        if (m_neighbours.togglePauseRecording)
            m_neighbours.togglePauseRecording();
    };
    services.showHistoryFromHotKey = [this] { showHistory(); };
    services.pinLastCapture = [this] { pinLastCapture(); };
    m_hotKeys = std::make_unique<HotKeyDispatcher>(*m_shortcuts, services);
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
        if (callOr(m_neighbours.hasOpenOverlay, false) && m_neighbours.cancelOverlay)
            m_neighbours.cancelOverlay();
        showOnboarding(OnboardingStep::permissions);
    }
    m_permissionWasGranted = granted;
}

void AppServices::syncLoginItem()
{
    if (!m_platform.store->contains(PreferenceKeys::launchAtLogin))
        m_prefs->setLaunchAtLogin(true);
    m_prefs->syncLaunchAtLogin(LoginItem::isEnabled(*m_platform.loginItem));
}

void AppServices::chooseFirstWindow()
{
    FirstWindow::Inputs inputs;
    inputs.resumeStep = m_platform.store->jsonValue(resumeStepKey);
    inputs.onboardingDone = m_prefs->onboardingDone();
    inputs.screenRecording = m_permissions->screenRecording();
    inputs.accessibility = m_permissions->accessibility();
    // Reading the desktop's table costs a process start; only the case that uses it asks.
    const bool couldRedirect = inputs.onboardingDone && inputs.screenRecording && inputs.accessibility &&
                               !FirstWindow::storedInteger(inputs.resumeStep);
    inputs.shownShortcutConflict = m_platform.store->boolValue(shownShortcutConflictKey);
    inputs.shortcutConflict =
        couldRedirect && !inputs.shownShortcutConflict && m_shortcutChecker->hasConflict();

    const FirstWindow choice = FirstWindow::choose(inputs);
    switch (choice.kind) {
    case FirstWindow::Kind::onboarding:
        showOnboarding(choice.step);
        break;
    case FirstWindow::Kind::shortcutSettings:
        m_platform.store->setValue(shownShortcutConflictKey, true);
        showSettings(SettingsTab::shortcuts);
        break;
    case FirstWindow::Kind::libraryQuestion:
        m_platform.scheduler->schedule(libraryQuestionDelayMs, this, [this] {
            if (m_neighbours.askLibraryUploadOnce)
                m_neighbours.askLibraryUploadOnce();
        });
        break;
    }
}

void AppServices::onboardingFinished()
{
    m_prefs->setOnboardingDone(true);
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
        if (widget->inherits("quillo::EditorWindow")) {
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
    return m_neighbours.openEditors ? m_neighbours.openEditors() : QList<UnsavedEditor *>{};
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

void AppServices::showOnboarding(std::optional<OnboardingStep> step)
{
    if (m_neighbours.showOnboarding)
        m_neighbours.showOnboarding(step);
    else
        notAvailable("onboarding");
}

void AppServices::showSettings(std::optional<SettingsTab> tab)
{
    if (m_neighbours.showSettings)
        m_neighbours.showSettings(tab);
    else
        notAvailable("the settings window");
}

void AppServices::showHistory()
{
    if (m_neighbours.showHistory)
        m_neighbours.showHistory();
    else
        notAvailable("the capture history");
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
    if (m_neighbours.makeVideoEditor)
        openAuxWindow(m_neighbours.makeVideoEditor(movieFile));
    else
        notAvailable("the video editor");
}

void AppServices::openTranslate(const QString &text)
{
    if (m_neighbours.makeTranslate)
        openAuxWindow(m_neighbours.makeTranslate(text));
    else
        notAvailable("translation");
}

void AppServices::openAskClaude(const QImage &image, double scale)
{
    if (m_neighbours.makeAskClaude)
        openAuxWindow(m_neighbours.makeAskClaude(image, scale));
    else
        notAvailable("Ask Claude");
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
    for (const QString &path : paths) {
        const Result<QImage> image = ImageOps::load(path);
        if (!image || image->isNull())
            continue;
        // The file's resolution says how many pixels make a point (72 dpi is one).
        const double dotsPerInch = image->dotsPerMeterX() > 0 ? image->dotsPerMeterX() * 0.0254 : 72.0;
        const double pointWidth = image->width() * 72.0 / dotsPerInch;
        if (pointWidth <= 0)
            continue;
        CaptureResult::Fields fields;
        fields.fileURL = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        fields.original = *image;
        auto result = CaptureResult::create(*image, openedImageScale(image->width(), pointWidth),
                                            CaptureResult::Kind::area, fields);
        if (m_neighbours.openEditor)
            m_neighbours.openEditor(result);
        else
            notAvailable("the annotation editor");
    }
}

void AppServices::pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale)
{
    if (m_neighbours.pinImage)
        m_neighbours.pinImage(image, screenRect, scale);
    else
        notAvailable("pinning");
}

void AppServices::pinLastCapture()
{
    const std::shared_ptr<CaptureResult> last = m_neighbours.lastResult ? m_neighbours.lastResult() : nullptr;
    if (!last || !m_neighbours.pinImage) {
        QApplication::beep();
        return;
    }
    pinImage(last->image(), last->screenRect(), last->scale());
}

void AppServices::pinImageFromFile()
{
    if (!m_neighbours.pinImage)
        return notAvailable("pinning");
    const QString path =
        QFileDialog::getOpenFileName(nullptr, QStringLiteral("Pin to the Screen"), QString(),
                                     QStringLiteral("Images (*.png *.jpg *.jpeg *.heic *.heif "
                                                    "*.tif *.tiff *.webp *.gif *.bmp)"));
    if (path.isEmpty())
        return;
    const Result<QImage> image = ImageOps::load(path);
    if (!image)
        return;
    const double dotsPerInch = image->dotsPerMeterX() > 0 ? image->dotsPerMeterX() * 0.0254 : 72.0;
    const double pointWidth = std::max(1.0, image->width() * 72.0 / dotsPerInch);
    pinImage(*image, std::nullopt, image->width() / pointWidth);
}

bool AppServices::isIdle() const
{
    if (callOr(m_neighbours.isRecording, false) || callOr(m_neighbours.scrollingActive, false))
        return false;
    if (!m_auxWindows.isEmpty())
        return false;
    const QList<QWidget *> topLevels = QApplication::topLevelWidgets();
    return std::none_of(topLevels.begin(), topLevels.end(), isBusyWindow);
}

StatusMenuModel::State AppServices::menuState() const
{
    StatusMenuModel::State state;
    state.screenRecording = m_permissions->screenRecording();
    state.shortcutConflict = m_shortcutChecker->hasConflict();
    state.competitorRunning = m_shortcutChecker->competitorRunning();
    state.recording = callOr(m_neighbours.isRecording, false);
    state.recordingGIF = callOr(m_neighbours.isRecordingGIF, false);
    state.recordingPaused = callOr(m_neighbours.isRecordingPaused, false);
    state.elapsedText = m_neighbours.elapsedText ? m_neighbours.elapsedText() : std::nullopt;
    state.hideDesktopIcons = m_prefs->hideDesktopIcons();
    state.hasLastCaptureFile = m_lastCaptureFile.has_value();
    state.hasRecentlyClosed = callOr(m_neighbours.hasRecentlyClosed, false);
    state.hasLastResult = m_neighbours.lastResult && m_neighbours.lastResult() != nullptr;
    state.libraryIsCurrentProvider =
        callOr(m_neighbours.libraryIsCurrentProvider, false) && bool(m_neighbours.openLibrary);
    state.updateAvailable = m_updater->updateAvailable();
    state.canCapture = bool(m_neighbours.startCapture);
    state.canShowOnboarding = bool(m_neighbours.showOnboarding);
    state.canShowSettings = bool(m_neighbours.showSettings);
    state.canRestoreThumbnail = bool(m_neighbours.restoreLastClosed);
    state.canPin = bool(m_neighbours.pinImage);
    state.canShowHistory = bool(m_neighbours.showHistory);
    state.canCheckForUpdates = m_updater->controller() != nullptr;
    return state;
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
        if (m_neighbours.stopRecording)
            m_neighbours.stopRecording();
        break;
    case Command::togglePause:
        if (m_neighbours.togglePauseRecording)
            m_neighbours.togglePauseRecording();
        break;
    case Command::hideDesktopIcons:
        m_prefs->setHideDesktopIcons(!m_prefs->hideDesktopIcons());
        break;
    case Command::openLastCapture:
        if (m_lastCaptureFile)
            QDesktopServices::openUrl(QUrl::fromLocalFile(*m_lastCaptureFile));
        break;
    case Command::restoreClosedThumbnail:
        if (m_neighbours.restoreLastClosed)
            m_neighbours.restoreLastClosed();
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
        if (m_neighbours.openLibrary)
            m_neighbours.openLibrary();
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
