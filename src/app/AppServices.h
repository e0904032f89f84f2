// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/NeighbourServices.h"
#include "shell/StatusMenuModel.h"
#include "shell/SystemShortcutChecker.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quillo {

class DefaultsStore;
class GlobalShortcutBackend;
class GlobalShortcuts;
class HotKeyDispatcher;
class LoginItemBackend;
class PermissionBackend;
class PermissionManager;
class Preferences;
class Scheduler;
class StatusItemController;
class UpdateChecker;
class Updater;
class WindowRegistry;

// The composition root: it creates the long-lived services in a fixed order, runs the launch sequence, is the
// one place that opens the secondary windows and keeps the registry of open windows, handles files handed to
// the application and the quit request, and answers whether the application is idle. Windows and services of
// other subsystems are reached through NeighbourServices. Main thread only; one instance per process.
class AppServices : public QObject
{
    Q_OBJECT

public:
    struct Platform
    {
        DefaultsStore *store = nullptr;
        PermissionBackend *permissions = nullptr;
        GlobalShortcutBackend *shortcuts = nullptr; // null: the session offers no global keys
        LoginItemBackend *loginItem = nullptr;
        UpdateChecker *updates = nullptr; // null: no release feed in this build
        Scheduler *scheduler = nullptr;
        std::function<void()> quitApplication;                // empty: QCoreApplication::quit
        const DesktopSettingsSource *desktopSettings = nullptr; // null: no desktop shortcut table
        SystemShortcutChecker::ProcessLister listProcesses;   // empty: /proc
    };

    enum class TerminateReply { now, cancel, later };

    static constexpr QStringView resumeStepKey = u"onboardingResumeStep";
    static constexpr QStringView shownShortcutConflictKey = u"shownShortcutConflict";
    static constexpr qint64 libraryQuestionDelayMs = 1000;

    // Every pointer of platform except shortcuts and updates must be set and outlive the container.
    AppServices(Platform platform, NeighbourServices neighbours, QObject *parent = nullptr);
    ~AppServices() override;

    Preferences &prefs() const { return *m_prefs; }
    PermissionManager &permissions() const { return *m_permissions; }
    GlobalShortcuts &shortcuts() const { return *m_shortcuts; }
    const SystemShortcutChecker &shortcutChecker() const { return *m_shortcutChecker; }
    StatusItemController &statusItem() const { return *m_statusItem; }
    Updater &updater() const { return *m_updater; }
    WindowRegistry &windows() const { return *m_windows; }
    NeighbourServices &neighbours() { return m_neighbours; }

    // Launch, permission watch, onboarding end.
    void didFinishLaunching();
    void permissionChanged();
    void onboardingFinished();
    bool permissionWasGranted() const { return m_permissionWasGranted; }

    // Another start of the program without files: brings a window forward, else opens the settings.
    bool handleReopen();

    // The quit path: every editor with unsaved changes is asked first.
    void requestQuit();
    TerminateReply shouldTerminate();
    void replyToTerminate(bool terminate);
    bool isTerminating() const { return m_isTerminating; }

    // Window openers.
    void showOnboarding(std::optional<OnboardingStep> step = std::nullopt);
    void showSettings(std::optional<SettingsTab> tab = std::nullopt);
    void showHistory();
    void openVideoEditor(const QString &movieFile);
    void openTranslate(const QString &text);
    void openAskClaude(const QImage &image, double scale);
    const QList<QPointer<QWidget>> &auxWindows() const { return m_auxWindows; }
    void removeAuxWindow(QWidget *window);

    // The registry (the annotation editor registers only while showDockIconWhileEditing is on).
    void noteWindowOpened(const void *window);
    void noteWindowClosed(const void *window);

    void setStatusItemVisible(bool visible);

    // Opens every file that holds an image in a new annotation editor; others are skipped silently.
    void openFiles(const QStringList &paths);
    // The scale of an opened image: pixels per point rounded half away from zero, at least 1.
    static double openedImageScale(int pixelWidth, double pointWidth);

    void pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale);
    void pinLastCapture();
    void pinImageFromFile();

    bool isIdle() const;

    std::optional<QString> lastCaptureFile() const { return m_lastCaptureFile; }
    void setLastCaptureFile(const std::optional<QString> &path) { m_lastCaptureFile = path; }

private:
    void registerHotKeys();
    void startPermissionWatch();
    void syncLoginItem();
    void chooseFirstWindow();
    void openAuxWindow(QWidget *window);
    void runMenuCommand(StatusMenuModel::Command command);
    StatusMenuModel::State menuState() const;
    void quitNow();
    bool hasUnsavedChanges() const;
    QList<UnsavedEditor *> openEditors() const;

    Platform m_platform;
    NeighbourServices m_neighbours;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<PermissionManager> m_permissions;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
    std::unique_ptr<SystemShortcutChecker> m_shortcutChecker;
    std::unique_ptr<WindowRegistry> m_windows;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<HotKeyDispatcher> m_hotKeys;
    QList<QPointer<QWidget>> m_auxWindows;
    bool m_permissionWasGranted = false;
    bool m_isTerminating = false;
    bool m_quitPending = false;
    std::optional<QString> m_lastCaptureFile;
};

} // namespace quillo
