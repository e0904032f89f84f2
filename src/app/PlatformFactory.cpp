// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlatformFactory.h"
#include "core/Logging.h"
#include "platform/PlainWindowSystem.h"

#include "platform/WindowListBackend.h"
#include "platform/linux/LinuxDesktopSettings.h"
#include "platform/x11/X11Platform.h"

#include <QDebug>
#include <QGuiApplication>

namespace quillo {

PlatformFactory::Session PlatformFactory::currentSession()
{
    Session session;
    session.requested = qEnvironmentVariable("QUILLO_PLATFORM").trimmed().toLower();
    session.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE").trimmed().toLower();
    session.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    session.qtPlatform = QGuiApplication::platformName();
    return session;
}

PlatformFactory::Choice PlatformFactory::choose(const Session &session)
{
    if (session.requested == QLatin1String("none"))
        return {Backend::none, QStringLiteral("QUILLO_PLATFORM=none")};
    if (session.requested == QLatin1String("x11"))
        return {Backend::x11, QStringLiteral("QUILLO_PLATFORM=x11")};
    const bool onXcb = session.qtPlatform == QLatin1String("xcb");
    const bool wayland = session.sessionType == QLatin1String("wayland") || session.waylandDisplay;
    // No Wayland backend yet: inside a Wayland session only XWayland lets the X11 one work.
    if (wayland)
        return onXcb ? Choice{Backend::x11, QStringLiteral("Wayland session, Qt runs on XWayland")}
                     : Choice{Backend::none, QStringLiteral("Wayland session without a Wayland backend")};
    if (onXcb)
        return {Backend::x11, session.sessionType == QLatin1String("x11") ? QStringLiteral("X11 session")
                                                                          : QStringLiteral("Qt runs on xcb")};
    return {Backend::none, QStringLiteral("Qt runs on \"%1\", not on X11").arg(session.qtPlatform)};
}

PlatformFactory::Platform PlatformFactory::create()
{
    const Session session = currentSession();
    Choice choice = choose(session);
    if (!session.requested.isEmpty() && session.requested != QLatin1String("x11") &&
        session.requested != QLatin1String("none"))
        qCWarning(lcApp).noquote() << "Quillo: QUILLO_PLATFORM" << session.requested
                                   << "is not a backend (x11, none); choosing from the session";
    Platform platform;
    // Read in the background from here on: nothing asks the desktop synchronously after this.
    auto desktop = std::make_shared<LinuxDesktopSettings>(LinuxDesktopSettings::systemSources());
    desktop->start();
    platform.desktopSettings = desktop.get();
    platform.desktopOwner = desktop;
    if (choice.backend == Backend::x11) {
        std::shared_ptr<X11Platform> x11 =
            X11Platform::create([desktop = desktop.get()] { return desktop->wallpaperFile(); });
        if (x11) {
            platform.backend = Backend::x11;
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
            platform.owner = std::move(x11);
            qCInfo(lcApp).noquote() << "Quillo: platform backend x11 (" + choice.reason + ")";
            return platform;
        }
        choice.reason += QStringLiteral(", but Qt does not run on xcb");
    }
    // Qt alone places the windows and takes the input.
    auto plain = std::make_shared<PlainWindowSystem>();
    platform.windowSystem = plain.get();
    platform.owner = std::move(plain);
    qCWarning(lcApp).noquote() << "Quillo: no platform backend (" + choice.reason +
                                      "): screen capture, window lists, global shortcuts and panel placement "
                                      "are unavailable";
    return platform;
}

} // namespace quillo
