// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EditorModule.h"
#include "backgrounds/WallpaperProvider.h"
#include "core/ApplicationShell.h"
#include "core/AskClaudeService.h"
#include "core/CaptureService.h"
#include "core/EditorService.h"
#include "core/HistoryService.h"
#include "core/OnboardingStep.h"
#include "core/PinService.h"
#include "core/QuickAccessService.h"
#include "core/RecordingService.h"
#include "core/ScrollingService.h"
#include "core/SettingsTab.h"
#include "core/SettingsWindowService.h"
#include "core/ShortcutService.h"
#include "core/TextService.h"
#include "core/UploadService.h"
#include "core/VideoEditorService.h"
#include "core/WindowRole.h"
#include "platform/PlatformCapabilities.h"
#include "platform/PlatformFacilities.h"
#include "platform/UnavailableWindowList.h"
#include "shell/StatusMenuModel.h"
#include "shell/SystemShortcutChecker.h"
#include "ui/TouchInput.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace quillo {

class AccountKeyStore;
class AppShell;
class ApplicationController;
class BackgroundRenderer;
class CapturePanels;
class CompositionPainter;
class DisplayCatalog;
class EditorManager;
class SoundEffects;
class Capturer;
class DefaultsStore;
class WindowSystem;
class Pipeline;
class ScreenToast;
class SecretStore;
class GlobalShortcuts;
class HiddenWindowMemory;
class HotKeyDispatcher;
struct RemoteCommand;
class PermissionManager;
class Preferences;
class Scheduler;
class StatusItemController;
class UpdateChecker;
class Updater;
class WindowRegistry;

// The composition root: it creates every long-lived service in a fixed order from the platform backends it is
// given (each subsystem through its module in this folder), owns them and destroys them in the reverse of
// their use. The application shell (`AppShell`: windows, last capture, launch sequence, quit path) and the
// controller (menu commands, files handed over) work over what it built. The other subsystems are reached
// through their typed services; one that is not part of the build is its unavailable implementation. Main
// thread only; one instance per process.
class AppServices : public QObject
{
    Q_OBJECT

public:
    // What is the application's own rather than the platform's.
    struct AppParts
    {
        DefaultsStore *store = nullptr;
        Scheduler *scheduler = nullptr;
        UpdateChecker *updates = nullptr; // null: no release feed in this build
        QString temporaryFolder;          // the private folder for copies and drags
    };

    // The subsystems' services. One left empty is made by the container: the subsystem's own implementation
    // once it is part of the build, else its unavailable one. Tests pass doubles.
    struct Neighbours
    {
        std::unique_ptr<CaptureService> capture;
        std::unique_ptr<EditorService> editor;
        std::unique_ptr<RecordingService> recording;
        std::unique_ptr<ScrollingService> scrolling;
        std::unique_ptr<QuickAccessService> quickAccess;
        std::unique_ptr<PinService> pins;
        std::unique_ptr<HistoryService> history;
        std::unique_ptr<UploadService> uploads;
        std::unique_ptr<TextService> text;
        std::unique_ptr<SettingsWindowService> settingsWindow;
        std::unique_ptr<VideoEditorService> videoEditor;
        std::unique_ptr<AskClaudeService> askClaude;
    };

    // The platform's permissions, login item and launcher must be set, and the application's store and
    // scheduler; the other facilities may be missing (the record says what each null means). Everything
    // given must outlive the container; the container keeps the record, and with it what the record owns.
    AppServices(PlatformFacilities platform, AppParts app, Neighbours neighbours = {},
                QObject *parent = nullptr);
    ~AppServices() override;

    // What the platform backends can do; the overlay and the shortcuts read it to degrade gracefully.
    const PlatformCapabilities &capabilities() const { return m_platform.capabilities; }
    // The backends, with the stand-ins the container made for missing ones.
    const PlatformFacilities &platform() const { return m_platform; }
    DefaultsStore &store() const { return *m_app.store; }
    Scheduler &scheduler() const { return *m_app.scheduler; }
    SoundEffects &sounds() const { return *m_sounds; }
    HotKeyDispatcher &hotKeys() const { return *m_hotKeys; }
    // The session's desktop settings (null without a desktop backend).
    DesktopSettingsSource *desktopSettings() const { return m_platform.desktopSettings; }
    Preferences &prefs() const { return *m_prefs; }
    TouchInput &touchInput() { return m_touchInput; }
    // The windows, the last capture, the launch sequence and the quit path.
    AppShell &shell() const { return *m_shell; }
    PermissionManager &permissions() const { return *m_permissions; }
    GlobalShortcuts &shortcuts() const { return *m_shortcuts; }
    const SystemShortcutChecker &shortcutChecker() const { return *m_shortcutChecker; }
    ShortcutService &shortcutSettings() const { return *m_shortcutSettings; }
    StatusItemController &statusItem() const { return *m_statusItem; }
    Updater &updater() const { return *m_updater; }
    WindowRegistry &windows() const;
    WallpaperProvider *wallpaper() const { return m_wallpaper.get(); }
    CaptureService &capture() const { return *m_neighbours.capture; }
    // False once the capture service is destroyed at the end, while later services (a recording finished at
    // quit) still deliver.
    bool hasCapture() const { return m_neighbours.capture != nullptr; }
    EditorService &editor() const { return *m_neighbours.editor; }
    RecordingService &recording() const { return *m_neighbours.recording; }
    ScrollingService &scrolling() const { return *m_neighbours.scrolling; }
    // The pipeline every screenshot goes through; null without capturing.
    Pipeline *pipeline() const { return m_pipeline.get(); }
    QuickAccessService &quickAccess() const { return *m_neighbours.quickAccess; }
    PinService &pins() const { return *m_neighbours.pins; }
    HistoryService &history() const { return *m_neighbours.history; }
    // The one toast on screen: notices of the agent itself (a file that cannot be opened).
    ScreenToast &toast() const { return *m_toast; }
    UploadService &uploads() const { return *m_neighbours.uploads; }
    TextService &text() const { return *m_neighbours.text; }
    VideoEditorService &videoEditor() const { return *m_neighbours.videoEditor; }
    AskClaudeService &askClaude() const { return *m_neighbours.askClaude; }
    // The attached displays and the one the user is at.
    const DisplayCatalog &displays() const { return *m_displays; }
    SettingsWindowService &settingsWindow() const { return *m_neighbours.settingsWindow; }
    // Runs the menu commands, reopen, opened files, pin from a file and the quit request.
    ApplicationController &controller() const { return *m_controller; }

private:
    void makeMissingNeighbours();
    void makePipeline();
    std::unique_ptr<EditorService> makeEditor();
    std::unique_ptr<CaptureService> makeCapture();

    PlatformFacilities m_platform;
    AppParts m_app;
    // Destroyed first: its decodes reach the services.
    std::unique_ptr<ApplicationController> m_controller;
    // Made before the services, which are given it; destroyed after them.
    std::unique_ptr<AppShell> m_shell;
    // Ahead of the neighbours: the overlay's views and the editors' canvases hold it.
    TouchInput m_touchInput;
    std::unique_ptr<WindowSystem> m_plainWindows; // stands in for a missing window system
    std::unique_ptr<SecretStore> m_noKeyring;     // stands in for a missing keyring
    // The account key, read from the keyring once and shared by the uploads and Ask Claude.
    std::unique_ptr<AccountKeyStore> m_accountKey;
    Neighbours m_neighbours;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<PermissionManager> m_permissions;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
    std::unique_ptr<SystemShortcutChecker> m_shortcutChecker;
    std::unique_ptr<ShortcutService> m_shortcutSettings;
    std::unique_ptr<HiddenWindowMemory> m_hiddenWindows;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<HotKeyDispatcher> m_hotKeys;
    std::unique_ptr<WallpaperProvider> m_wallpaper;
    // The capture subsystem's parts; the coordinator itself is the capture neighbour.
    std::unique_ptr<BackgroundRenderer> m_backgroundPictures;
    std::unique_ptr<CompositionPainter> m_compositionPainter;
    // The annotation editor's parts.
    EditorModule::Parts m_editorParts;
    UnavailableWindowList m_unlistedWindows; // the capturer's where the session lists no windows
    std::unique_ptr<DisplayCatalog> m_displays;
    std::unique_ptr<SoundEffects> m_sounds;
    std::unique_ptr<Capturer> m_capturer;
    EditorManager *m_editorManager = nullptr; // the editor service, when it is ours
    std::unique_ptr<Pipeline> m_pipeline;
    std::unique_ptr<CapturePanels> m_panels;
    std::unique_ptr<ScreenToast> m_toast;
};

} // namespace quillo
