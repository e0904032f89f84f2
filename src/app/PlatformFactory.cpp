// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlatformFactory.h"
#include "core/Logging.h"
#include "platform/PlainWindowSystem.h"

#include "platform/WindowListBackend.h"
#include "platform/linux/AtspiAccessibilityFocus.h"
#include "platform/linux/AutostartEntry.h"
#include "platform/linux/CanberraSoundPlayer.h"
#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/LinuxDesktopLauncher.h"
#include "platform/linux/LinuxDesktopSettings.h"
#include "platform/linux/LinuxFileSharing.h"
#include "platform/linux/ProcProcessList.h"
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/PulseAudioSource.h"
#include "platform/linux/UnrestrictedPermissionBackend.h"
#include "platform/linux/V4l2Camera.h"
#include "platform/wayland/WaylandPlatform.h"
#include "platform/x11/X11Platform.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDebug>
#include <QGuiApplication>

namespace quillo {

namespace {

// Everything the factory makes for one session. Members go in reverse: the display server's backends before
// the desktop settings their wallpaper reads.
struct Made
{
    LinuxDesktopSettings desktop{LinuxDesktopSettings::systemSources()};
    std::shared_ptr<void> display; // the X11 backends, or Qt's plain window system
    std::unique_ptr<PermissionBackend> permissions;
    AutostartEntry autostart{AutostartEntry::defaultFolder(), QCoreApplication::applicationFilePath()};
    ProcProcessList processes;
    LinuxDesktopLauncher launcher{QCoreApplication::applicationFilePath()};
    CanberraSoundPlayer sounds;
    LinuxFileSharing sharing;
    PulseAudioBackend audio;
    V4l2CameraBackend camera;
    PulseAudioOutputBackend audioOutput;
    KeychainSecretStore secrets;
    AtspiAccessibilityFocusBackend accessibilityFocus;
};

bool isWaylandSession(const PlatformFactory::Session &session)
{
    return session.sessionType == QLatin1String("wayland") || session.waylandDisplay ||
           session.qtPlatform == QLatin1String("wayland");
}

QString noScreenshotPortal()
{
    return QCoreApplication::translate(
        "PlatformFactory",
        "Quillo can't see the screen: this Wayland desktop offers no screenshot portal. Install "
        "xdg-desktop-portal with this desktop's backend (xdg-desktop-portal-wlr on wlroots desktops) and "
        "start Quillo again.");
}

// The portal brokers the screen's permission; it asks the user itself.
void attachWayland(PlatformFacilities &platform, Made &made)
{
    auto wayland = std::make_shared<WaylandPlatform>(QDBusConnection::sessionBus());
    platform.backend = PlatformFacilities::Backend::wayland;
    platform.capabilities = WaylandPlatform::capabilities();
    platform.screenGrab = &wayland->screenGrabber();
    platform.windowSystem = &wayland->windowSystem();
    platform.permissions = &wayland->permissions();
    platform.capabilities.shortcuts = WaylandPlatform::shortcutBinding(wayland->shortcuts());
    if (wayland->shortcuts().available())
        platform.globalShortcuts = &wayland->shortcuts();
    platform.frameStreams = &wayland->frameStreams();
    if (!WaylandPlatform::screenshotPortalOnSessionBus())
        platform.screenUnreadable = noScreenshotPortal();
    made.display = std::move(wayland);
}

// False when Qt does not run on xcb, so that the X11 backends cannot work.
bool attachX11(PlatformFacilities &platform, Made &made)
{
    std::shared_ptr<X11Platform> x11 =
        X11Platform::create([desktop = &made.desktop] { return desktop->wallpaperFile(); });
    if (!x11)
        return false;
    platform.backend = PlatformFacilities::Backend::x11;
    platform.capabilities = X11Platform::capabilities();
    platform.screenGrab = &x11->screenGrabber();
    platform.windowList = &x11->windowList();
    platform.capabilities.windowList = platform.windowList->available();
    platform.wallpaper = &x11->wallpaperSource();
    platform.globalShortcuts = x11->globalShortcuts();
    if (!platform.globalShortcuts)
        platform.capabilities.shortcuts = PlatformCapabilities::ShortcutBinding::unavailable;
    platform.windowSystem = &x11->windowSystem();
    platform.keyMonitor = x11->globalKeyMonitor();
    platform.capabilities.globalKeyObservation = platform.keyMonitor != nullptr;
    platform.scrollPoster = x11->scrollPoster();
    platform.capabilities.syntheticScroll = platform.scrollPoster != nullptr;
    platform.frameStreams = &x11->frameStreams();
    platform.inputMonitors = &x11->inputMonitors();
    platform.capabilities.inputObservation = true;
    made.display = std::move(x11);
    return true;
}

// Under XWayland an X client sees only the other X clients: the screen reads black and keys pressed in
// Wayland programs never reach a grab. Nothing that would pretend otherwise is offered.
void dropXWaylandBlindFacilities(PlatformFacilities &platform)
{
    platform.capabilities = PlatformFactory::xwaylandCapabilities(platform.capabilities);
    platform.screenGrab = nullptr;
    platform.frameStreams = nullptr;
    platform.windowList = nullptr;
    platform.globalShortcuts = nullptr;
    platform.keyMonitor = nullptr;
    platform.scrollPoster = nullptr;
    platform.inputMonitors = nullptr;
    platform.screenUnreadable = noScreenshotPortal();
}

} // namespace

PlatformFactory::Session PlatformFactory::currentSession()
{
    Session session;
    session.requested = qEnvironmentVariable("QUILLO_PLATFORM").trimmed().toLower();
    session.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE").trimmed().toLower();
    session.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    session.qtPlatform = QGuiApplication::platformName();
    // Asked only where it matters: it may start the portal.
    if (isWaylandSession(session))
        session.screenshotPortal = WaylandPlatform::screenshotPortalOnSessionBus();
    return session;
}

PlatformFactory::Choice PlatformFactory::choose(const Session &session)
{
    if (session.requested == QLatin1String("none"))
        return {Backend::none, QStringLiteral("QUILLO_PLATFORM=none")};
    if (session.requested == QLatin1String("x11"))
        return {Backend::x11, QStringLiteral("QUILLO_PLATFORM=x11")};
    if (session.requested == QLatin1String("wayland"))
        return {Backend::wayland, QStringLiteral("QUILLO_PLATFORM=wayland")};
    const bool onXcb = session.qtPlatform == QLatin1String("xcb");
    if (isWaylandSession(session)) {
        if (session.screenshotPortal || !onXcb)
            return {Backend::wayland, session.screenshotPortal
                                          ? QStringLiteral("Wayland session with the screenshot portal")
                                          : QStringLiteral("Wayland session without the screenshot portal")};
        return {Backend::x11,
                QStringLiteral("Wayland session without the screenshot portal, Qt runs on XWayland"), true};
    }
    if (onXcb)
        return {Backend::x11, session.sessionType == QLatin1String("x11") ? QStringLiteral("X11 session")
                                                                          : QStringLiteral("Qt runs on xcb")};
    return {Backend::none, QStringLiteral("Qt runs on \"%1\", not on X11").arg(session.qtPlatform)};
}

PlatformCapabilities PlatformFactory::xwaylandCapabilities(PlatformCapabilities x11)
{
    x11.windowList = false;
    x11.excludeOwnWindows = false;
    x11.placeOwnWindows = false;
    x11.pointerPosition = false;
    x11.globalKeyObservation = false;
    x11.shortcuts = PlatformCapabilities::ShortcutBinding::unavailable;
    x11.syntheticScroll = false;
    x11.inputObservation = false;
    return x11;
}

PlatformFacilities PlatformFactory::create()
{
    const Session session = currentSession();
    Choice choice = choose(session);
    if (!session.requested.isEmpty() && session.requested != QLatin1String("x11") &&
        session.requested != QLatin1String("wayland") && session.requested != QLatin1String("none"))
        qCWarning(lcApp).noquote() << "Quillo: QUILLO_PLATFORM" << session.requested
                                   << "is not a backend (x11, wayland, none); choosing from the session";
    auto made = std::make_shared<Made>();
    PlatformFacilities platform;
    // Read in the background from here on: nothing asks the desktop synchronously after this.
    made->desktop.start();
    platform.desktopSettings = &made->desktop;
    if (choice.backend == Backend::x11 && !attachX11(platform, *made))
        choice.reason += QStringLiteral(", but Qt does not run on xcb");
    if (choice.backend == Backend::wayland)
        attachWayland(platform, *made);
    if (platform.backend == Backend::x11 && choice.xwaylandFallback)
        dropXWaylandBlindFacilities(platform);
    if (platform.backend == Backend::none) {
        // Qt alone places the windows and takes the input.
        auto plain = std::make_shared<PlainWindowSystem>();
        platform.windowSystem = plain.get();
        made->display = std::move(plain);
    }
    // On X11 every client may read the screen and post input, and without a backend nothing is captured
    // that a permission would guard.
    if (!platform.permissions) {
        made->permissions = std::make_unique<UnrestrictedPermissionBackend>();
        platform.permissions = made->permissions.get();
    }
    platform.loginItem = &made->autostart;
    platform.processes = &made->processes;
    platform.launcher = &made->launcher;
    platform.sounds = &made->sounds;
    platform.sharing = &made->sharing;
    platform.audio = &made->audio;
    platform.camera = &made->camera;
    platform.audioOutput = &made->audioOutput;
    platform.secrets = &made->secrets;
    platform.accessibilityFocus = &made->accessibilityFocus;
    platform.owner = std::move(made);
    if (platform.backend == Backend::x11 && choice.xwaylandFallback)
        qCWarning(lcApp).noquote() << "Quillo: platform backend x11 (" + choice.reason +
                                          "): only X clients are seen, so screen capture, recording, window "
                                          "capture, the pointer, global shortcuts and synthetic scrolling "
                                          "are unavailable";
    else if (platform.backend == Backend::x11)
        qCInfo(lcApp).noquote() << "Quillo: platform backend x11 (" + choice.reason + ")";
    else if (platform.backend == Backend::wayland)
        qCInfo(lcApp).noquote()
            << "Quillo: platform backend wayland (" + choice.reason +
                   "): stills and recordings through the desktop portal; window capture and the "
                   "pointer are unavailable; shortcuts are " +
                   (platform.globalShortcuts ? "bound by the desktop's portal"
                                             : "bound by the user to `quillo --capture …`");
    else
        qCWarning(lcApp).noquote() << "Quillo: no platform backend (" + choice.reason +
                                          "): screen capture, window lists, global shortcuts and panel "
                                          "placement are unavailable";
    return platform;
}

} // namespace quillo
