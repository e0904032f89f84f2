// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ApplicationShell.h"
#include "core/OnboardingStep.h"
#include "core/SettingsTab.h"
#include "core/UnsavedEditor.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace quillo {

class AppServices;
class WindowRegistry;
struct RemoteCommand;

// The application around the subsystems, over the services the container built: the registry of open
// windows, the auxiliary windows (video editors, Translate, Ask Claude), the last capture and the status
// item's highlight, which the subsystems ask for; the launch sequence with the permission watch and the
// first window; and the quit path. A quit that nothing objects to (an editor with unsaved changes asks
// first) always ends the event loop: no window can cancel it by refusing to close. Main thread only; one
// instance, owned by the container.
class AppShell : public QObject, public ApplicationShell
{
    Q_OBJECT

public:
    enum class TerminateReply { now, cancel, later };

    static constexpr QStringView resumeStepKey = u"onboardingResumeStep";
    static constexpr QStringView shownShortcutConflictKey = u"shownShortcutConflict";
    static constexpr qint64 libraryQuestionDelayMs = 1000;

    // The services must outlive the shell; the shell is made before them, as they are given it.
    explicit AppShell(AppServices &services, QObject *parent = nullptr);
    ~AppShell() override;

    WindowRegistry &windows() const { return *m_windows; }

    // The launch sequence: the global shortcuts first, so that the status item, which tells the user the
    // program is there, never shows before its keys work; then the rest of the sequence.
    void didFinishLaunching();
    // True once the launch sequence has run.
    bool hasLaunched() const { return m_launched; }
    // The screen-recording permission the services start with; a later loss of it reopens onboarding.
    void notePermission();
    void permissionChanged();
    void onboardingFinished();
    bool permissionWasGranted() const { return m_permissionWasGranted; }

    // Window openers; the first two return whether their window opened.
    bool showOnboarding(std::optional<OnboardingStep> step = std::nullopt);
    bool showSettings(std::optional<SettingsTab> tab = std::nullopt);
    void showHistory();
    void openVideoEditor(const QString &movieFile) override;
    void openTranslate(const QString &text) override;
    void openAskClaude(const QImage &image, double scale) override;
    void showPermissionsOnboarding() override;
    const QList<QPointer<QWidget>> &auxWindows() const { return m_auxWindows; }
    void removeAuxWindow(QWidget *window);

    // The registry (the annotation editor registers only while showDockIconWhileEditing is on).
    void noteWindowOpened(const void *window) override;
    void noteWindowClosed(const void *window) override;
    void setWindowRole(QWidget *window, WindowRole role) override;
    // The capture service keeps the last capture and its file.
    void setLastCapture(std::shared_ptr<CaptureResult> result) override;
    void setLastCaptureFile(const QUrl &file) override;
    void setStatusHighlighted(bool highlighted) override;

    void setStatusItemVisible(bool visible);
    // The one-time warnings (the redirect to the shortcut settings) show again.
    void resetWarnings();

    void pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale);
    void pinLastCapture() override;

    bool isIdle() const;

    // A later start's `quillo --capture …`: the shortcut's action, with the start's activation token.
    void runRemoteCommand(const RemoteCommand &command);
    // Why command cannot run in this session (shown on screen as well); empty when it can.
    QString commandRefusal(const RemoteCommand &command);

    // The quit path, for the status menu's Quit, the termination signals and the session's end: every
    // editor with unsaved changes is asked first; quitDecided() follows when none objects.
    void requestQuit();
    TerminateReply shouldTerminate();
    void replyToTerminate(bool terminate);
    bool isTerminating() const { return m_isTerminating; }

signals:
    // Nothing objects to quitting any more: whoever runs the event loop ends it, whatever windows are open.
    void quitDecided();

private:
    void startPermissionWatch();
    void syncLoginItem();
    void chooseFirstWindow();
    void playAlert();
    void openAuxWindow(QWidget *window);
    QList<UnsavedEditor *> openEditors() const;
    bool hasUnsavedChanges() const;

    AppServices &m_services;
    std::unique_ptr<WindowRegistry> m_windows;
    QList<QPointer<QWidget>> m_auxWindows;
    bool m_permissionWasGranted = false;
    bool m_launched = false;
    bool m_isTerminating = false;
    bool m_quitPending = false;
};

} // namespace quillo
