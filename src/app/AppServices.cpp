// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"

#include "app/AppShell.h"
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
    m_shell = std::make_unique<AppShell>(*this);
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
    connect(m_permissions.get(), &PermissionManager::quitRequested, m_shell.get(), &AppShell::requestQuit);
    m_shortcuts = std::make_unique<GlobalShortcuts>(*m_app.store, m_platform.globalShortcuts);
    m_shortcutChecker = std::make_unique<SystemShortcutChecker>(*m_shortcuts, m_platform.desktopSettings,
                                                                m_platform.processes);
    // The session's desktop settings can also open their shortcut page.
    auto shortcutSettings = std::make_unique<ShortcutSettingsService>(*m_shortcuts, *m_shortcutChecker,
                                                                      m_platform.desktopSettings);
    if (m_platform.capabilities.shortcuts == PlatformCapabilities::ShortcutBinding::boundByCommand)
        shortcutSettings->setBoundByCommand(QCoreApplication::applicationFilePath());
    shortcutSettings->setUnavailability([this](const QString &identifier) {
        return m_hotKeys ? m_hotKeys->whyUnavailable(ShortcutName{identifier, std::nullopt}) : QString();
    });
    m_shortcutSettings = std::move(shortcutSettings);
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
                                          [this] { return m_shell->isIdle(); });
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
                                          m_app.updates != nullptr,
                                          m_platform.screenUnreadable};
    m_statusItem = std::make_unique<StatusItemController>(
        sources, *m_app.scheduler, *m_platform.windowSystem,
        [this](StatusMenuModel::Command command) { m_controller->runMenuCommand(command); });

    m_hotKeys = std::make_unique<HotKeyDispatcher>(*m_shortcuts,
                                                   HotKeyDispatcher::Services{.permissions = *m_permissions,
                                                                              .shell = *m_shell,
                                                                              .capture = capture(),
                                                                              .recording = recording(),
                                                                              .pins = pins(),
                                                                              .history = history()});
    m_shell->notePermission();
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
        n.uploads =
            UploadsModule::make({.store = *m_app.store,
                                 .secrets = *m_platform.secrets,
                                 .accountKey = *m_accountKey,
                                 .capturePrefs = m_prefs->capture(),
                                 .toast = *m_toast,
                                 .history = history(),
                                 .launcher = *m_platform.launcher,
                                 .pipeline = [this] { return m_pipeline.get(); },
                                 .showCloudSettings = [this] { m_shell->showSettings(SettingsTab::cloud); }});
    }
    if (!n.text)
        n.text = TextModule::make({*m_prefs, *m_toast, *m_app.scheduler, *m_platform.windowSystem, *m_shell});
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
             .camera = m_platform.camera,
             .sounds = m_platform.sounds,
             .toast = *m_toast,
             .scheduler = *m_app.scheduler,
             .keys = m_platform.keyMonitor,
             .windows = *m_platform.windowSystem,
             .history = history(),
             .uploads = uploads(),
             .quickAccess = [this]() -> QuickAccessService & { return quickAccess(); },
             .shell = *m_shell,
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
                                         .shell = *m_shell};
    if (!n.pins)
        n.pins = DeliveryModule::makePins(delivery);
    if (!n.quickAccess)
        n.quickAccess = DeliveryModule::makeQuickAccess(delivery, pins());
    if (!n.capture)
        n.capture = makeCapture();
    if (m_editorManager)
        m_editorManager->setPins(pins());
    DeliveryModule::connectPipeline(m_pipeline.get(), quickAccess(), editor(), pins());
    HistoryModule::holdIndexingDuring(history(), scrolling(), m_pipeline.get(), quickAccess());
    HistoryModule::attachWindow(
        history(), {.prefs = *m_prefs,
                    .settings = *m_app.store,
                    .scheduler = *m_app.scheduler,
                    .shell = *m_shell,
                    .editor = editor(),
                    .pins = pins(),
                    .pipeline = m_pipeline.get(),
                    .sharing = m_platform.sharing,
                    .showRetentionSettings = [this] { m_shell->showSettings(SettingsTab::advanced); }});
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
                                                  .shell = *m_shell,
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
                                       .shell = *m_shell,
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
                                .shell = *m_shell,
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
                                .toast = *m_toast,
                                .keys = m_platform.keyMonitor,
                                .owner = *this},
                               m_panels);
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

WindowRegistry &AppServices::windows() const
{
    return m_shell->windows();
}

} // namespace quillo
