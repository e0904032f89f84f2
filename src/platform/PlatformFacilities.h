// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformCapabilities.h"

#include <QString>

#include <memory>

namespace quillo {

class AccessibilityFocusBackend;
class AudioOutputBackend;
class AudioSourceBackend;
class CameraSourceBackend;
class DesktopLauncher;
class DesktopSettingsSource;
class FileSharing;
class FrameStreamBackend;
class GlobalKeyMonitor;
class GlobalShortcutBackend;
class InputMonitorBackend;
class LoginItemBackend;
class PermissionBackend;
class ProcessList;
class ScreenGrabBackend;
class ScrollPoster;
class SecretStore;
class SoundPlayer;
class WallpaperSource;
class WindowListBackend;
class WindowSystem;

// What the session's platform offers, as the one record the services are built from: the display server's
// backends, what they can do, and the desktop's services. A null pointer is a facility the session lacks.
// Copies share what owner keeps alive.
struct PlatformFacilities
{
    enum class Backend { none, x11, wayland };

    Backend backend = Backend::none;
    PlatformCapabilities capabilities;
    // Why no backend can see the screen, for the user; empty where one can (or where none was chosen).
    QString screenUnreadable;

    // The display server's backends.
    ScreenGrabBackend *screenGrab = nullptr; // null: no screen capture in this session
    WindowListBackend *windowList = nullptr; // null (or capabilities.windowList off): no window capture
    WallpaperSource *wallpaper = nullptr;    // null: no desktop picture to read
    GlobalShortcutBackend *globalShortcuts = nullptr; // null: the session offers no global keys
    WindowSystem *windowSystem = nullptr;             // null: Qt's plain placement and grabs
    GlobalKeyMonitor *keyMonitor = nullptr;           // null: keys of other programs cannot be observed
    ScrollPoster *scrollPoster = nullptr;             // null: no wheel clicks can be posted
    FrameStreamBackend *frameStreams = nullptr;       // null: the screen cannot be recorded
    InputMonitorBackend *inputMonitors = nullptr;     // null: clicks and keys of other programs stay unseen

    // The desktop's services, there with every backend.
    // Colour scheme, animations, screenshot keys and desktop picture, read in the background and cached;
    // null: none known.
    DesktopSettingsSource *desktopSettings = nullptr;
    PermissionBackend *permissions = nullptr;
    LoginItemBackend *loginItem = nullptr;
    ProcessList *processes = nullptr;          // null: no other program is ever seen running
    DesktopLauncher *launcher = nullptr;       // opens addresses, starts the program again
    SoundPlayer *sounds = nullptr;             // null: silent
    FileSharing *sharing = nullptr;            // null: files are not handed to the desktop
    AudioSourceBackend *audio = nullptr;       // null: no sound server; recordings are silent
    CameraSourceBackend *camera = nullptr;     // null: no camera; the webcam cannot be shown
    AudioOutputBackend *audioOutput = nullptr; // null: movies play silently
    // The desktop's keyring, one for every service that keeps a secret; null: none, no secret is kept.
    SecretStore *secrets = nullptr;
    // Which control of another program has the focus (a password field?) and its caret; null: not known.
    AccessibilityFocusBackend *accessibilityFocus = nullptr;

    // Keeps what the factory made alive; empty where the pointers belong to the caller (tests).
    std::shared_ptr<const void> owner;
};

} // namespace quillo
