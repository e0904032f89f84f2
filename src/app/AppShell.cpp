// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppShell.h"

#include "app/AppServices.h"
#include "app/RecordingModule.h"

#include "core/AsyncTask.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/Logging.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/SoundEffects.h"
#include "platform/DesktopSettingsSource.h"
#include "platform/WindowSystem.h"
#include "shell/FirstWindow.h"
#include "shell/HotKeyDispatcher.h"
#include "shell/LoginItem.h"
#include "shell/PermissionManager.h"
#include "shell/RemoteCommand.h"
#include "shell/StatusItemController.h"
#include "shell/Updater.h"
#include "shell/WindowRegistry.h"
#include "ui/HUDWindow.h"
#include "ui/Scheduler.h"
#include "ui/ScreenToast.h"

#include <QUrl>
#include <QWidget>

namespace quillo {

AppShell::AppShell(AppServices &services, QObject *parent)
    : QObject(parent), m_services(services), m_windows(std::make_unique<WindowRegistry>())
{
}

AppShell::~AppShell() = default;

void AppShell::didFinishLaunching()
{
    AppServices &s = m_services;
    // The keys work before the status item tells the user the program is there.
    s.hotKeys().registerHotKeys();
    if (s.prefs().general().showMenuIcon())
        s.statusItem().install();
    if (s.wallpaper())
        s.wallpaper()->start();
    // Other programs hand us images through the desktop file's MimeType list (Open With); there is no
    // run-time registration to make for that.
    s.updater().start();
    s.text().warmUpRecognizer();
    RecordingModule::recoverLeftovers(s.recording(), s.toast());
    s.touchInput().install();
    startPermissionWatch();
    syncLoginItem();
    m_launched = true;
    // The one-time shortcut-conflict check needs the desktop's table: everything else starts at once, the
    // first window once that read has landed (milliseconds; a few seconds at most when gsettings hangs).
    const DesktopSettingsSource *desktop = s.platform().desktopSettings;
    if (!desktop || desktop->isReady())
        chooseFirstWindow();
    else
        connect(desktop, &DesktopSettingsSource::ready, this, &AppShell::chooseFirstWindow,
                Qt::SingleShotConnection);
}

void AppShell::runRemoteCommand(const RemoteCommand &command)
{
    const ShortcutName *name = RemoteCommand::shortcutOf(command.word);
    if (!name || !m_launched)
        return;
    WindowSystem *windows = m_services.platform().windowSystem;
    if (!command.token.isEmpty() && windows)
        windows->setActivationToken(command.token);
    m_services.hotKeys().press(*name);
}

QString AppShell::commandRefusal(const RemoteCommand &command)
{
    const ShortcutName *name = RemoteCommand::shortcutOf(command.word);
    if (!name)
        return {};
    QString why = m_services.hotKeys().refusal(*name);
    if (why.isEmpty())
        return {};
    if (!m_services.platform().screenUnreadable.isEmpty())
        why = m_services.platform().screenUnreadable;
    // A key the desktop binds to the command has no terminal to print to.
    m_services.toast().show(tr("Couldn't capture"), why, QStringLiteral("exclamationmark.triangle"),
                            std::nullopt, {}, ScreenToast::noticeDuration * 2);
    return why;
}

void AppShell::startPermissionWatch()
{
    // Queued: the handler runs after the refresh that noticed the change has finished.
    connect(&m_services.permissions(), &PermissionManager::screenRecordingChanged, this,
            &AppShell::permissionChanged, Qt::QueuedConnection);
}

void AppShell::notePermission()
{
    m_permissionWasGranted = m_services.permissions().screenRecording();
}

void AppShell::permissionChanged()
{
    const bool granted = m_services.permissions().screenRecording();
    if (m_permissionWasGranted && !granted) {
        if (m_services.capture().hasOpenOverlay())
            m_services.capture().cancelOverlay();
        showOnboarding(OnboardingStep::permissions);
    }
    m_permissionWasGranted = granted;
}

void AppShell::syncLoginItem()
{
    DefaultsStore &store = m_services.store();
    GeneralPreferences &general = m_services.prefs().general();
    if (!store.contains(PreferenceKeys::launchAtLogin))
        general.setLaunchAtLogin(true);
    general.syncLaunchAtLogin(LoginItem::isEnabled(*m_services.platform().loginItem));
}

void AppShell::chooseFirstWindow()
{
    DefaultsStore &store = m_services.store();
    FirstWindow::Inputs inputs;
    inputs.resumeStep = store.jsonValue(resumeStepKey);
    inputs.onboardingDone = m_services.prefs().general().onboardingDone();
    inputs.screenRecording = m_services.permissions().screenRecording();
    inputs.accessibility = m_services.permissions().accessibility();
    inputs.shownShortcutConflict = store.boolValue(shownShortcutConflictKey);
    // As the status menu knows it, so that the desktop's table is not read a second time.
    inputs.shortcutConflict = m_services.statusItem().state().shortcutConflict;

    const FirstWindow choice = FirstWindow::choose(inputs);
    switch (choice.kind) {
    case FirstWindow::Kind::onboarding:
        showOnboarding(choice.step);
        break;
    case FirstWindow::Kind::shortcutSettings:
        // Only a redirect the user saw counts; without a settings window the next launch tries again.
        if (showSettings(SettingsTab::shortcuts))
            store.setValue(shownShortcutConflictKey, true);
        break;
    case FirstWindow::Kind::libraryQuestion:
        m_services.scheduler().schedule(libraryQuestionDelayMs, this,
                                        [this] { m_services.uploads().askLibraryUploadOnce(); });
        break;
    }
}

void AppShell::onboardingFinished()
{
    m_services.prefs().general().setOnboardingDone(true);
    m_services.store().remove(resumeStepKey);
}

bool AppShell::showOnboarding(std::optional<OnboardingStep> step)
{
    return m_services.settingsWindow().showOnboarding(step);
}

void AppShell::resetWarnings()
{
    m_services.store().remove(shownShortcutConflictKey);
}

bool AppShell::showSettings(std::optional<SettingsTab> tab)
{
    return m_services.settingsWindow().showSettings(tab);
}

void AppShell::showHistory()
{
    m_services.history().showHistory();
}

void AppShell::openAuxWindow(QWidget *window)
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

void AppShell::openVideoEditor(const QString &movieFile)
{
    openAuxWindow(m_services.videoEditor().makeVideoEditor(movieFile));
}

void AppShell::openTranslate(const QString &text)
{
    openAuxWindow(m_services.text().makeTranslate(text));
}

void AppShell::openAskClaude(const QImage &image, double scale)
{
    openAuxWindow(m_services.askClaude().makeAskClaude(image, scale));
}

void AppShell::showPermissionsOnboarding()
{
    showOnboarding(OnboardingStep::permissions);
}

void AppShell::setLastCapture(std::shared_ptr<CaptureResult> result)
{
    // A recording finished at quit is delivered after the capture service is gone.
    if (m_services.hasCapture())
        m_services.capture().setLastResult(std::move(result));
}

void AppShell::setLastCaptureFile(const QUrl &file)
{
    if (m_services.hasCapture())
        m_services.capture().setLastCaptureFile(file.toLocalFile());
}

void AppShell::setStatusHighlighted(bool highlighted)
{
    m_services.statusItem().setHighlighted(highlighted);
}

void AppShell::removeAuxWindow(QWidget *window)
{
    // By identity: during its destruction the window's guarded pointers may already read null.
    m_auxWindows.removeIf(
        [window](const QPointer<QWidget> &entry) { return entry.isNull() || entry.data() == window; });
}

void AppShell::noteWindowOpened(const void *window)
{
    m_windows->noteWindowOpened(window);
}

void AppShell::noteWindowClosed(const void *window)
{
    m_windows->noteWindowClosed(window);
}

void AppShell::setWindowRole(QWidget *window, WindowRole role)
{
    m_windows->setRole(window, role);
}

void AppShell::setStatusItemVisible(bool visible)
{
    if (visible)
        m_services.statusItem().install();
    else
        m_services.statusItem().remove();
}

void AppShell::pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale)
{
    m_services.pins().pinImage(image, screenRect, scale);
}

void AppShell::playAlert()
{
    m_services.sounds().playAlert();
}

void AppShell::pinLastCapture()
{
    CaptureService &capture = m_services.capture();
    PinService &pins = m_services.pins();
    if (!capture.hasLastResult() || !pins.isAvailable()) {
        playAlert();
        return;
    }
    // A settled last capture is read back from its file off this thread.
    whenFinished(capture.restoreLastResult(this), this,
                 [this](const QFuture<Result<std::shared_ptr<CaptureResult>>> &restored) {
                     const Result<std::shared_ptr<CaptureResult>> last =
                         answerOr(restored, Result<std::shared_ptr<CaptureResult>>(Error::cancelled()));
                     PinService &pins = m_services.pins();
                     if (!last || !pins.isAvailable()) {
                         if (!last)
                             qCWarning(lcApp).noquote()
                                 << QStringLiteral("Quillo: the last capture could not be read back: ") +
                                        last.error().detail;
                         playAlert();
                         return;
                     }
                     const std::shared_ptr<CaptureResult> &pinned = *last;
                     pins.openPin(pinned->image(), pinned->screenRect(), pinned->scale(),
                                  pinned->historyID());
                 });
}

bool AppShell::isIdle() const
{
    if (m_services.recording().isRecording() || m_services.capture().isScrolling())
        return false;
    if (!m_auxWindows.isEmpty())
        return false;
    return !m_windows->hasVisibleBusyWindow();
}

QList<UnsavedEditor *> AppShell::openEditors() const
{
    return m_services.editor().openEditors();
}

bool AppShell::hasUnsavedChanges() const
{
    const QList<UnsavedEditor *> editors = openEditors();
    return std::any_of(editors.begin(), editors.end(),
                       [](const UnsavedEditor *editor) { return editor->isDirty(); });
}

AppShell::TerminateReply AppShell::shouldTerminate()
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

void AppShell::requestQuit()
{
    if (m_quitPending)
        return;
    m_quitPending = true;
    if (shouldTerminate() == TerminateReply::now) {
        m_quitPending = false;
        emit quitDecided();
    }
}

void AppShell::replyToTerminate(bool terminate)
{
    m_isTerminating = terminate;
    m_quitPending = false;
    if (terminate)
        emit quitDecided();
}

} // namespace quillo
