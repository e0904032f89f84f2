// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"

#include <QObject>

#include <functional>

namespace quillo {

class CaptureService;
class GlobalShortcuts;
class Service;
struct ShortcutName;

// Routes the fifteen global shortcuts to what they do. The services are hooks that the composition root
// fills with the permission manager, the capture coordinator and its own window actions. A name is
// registered, and so its keys grabbed, only while the service behind it is available: keys that would do
// nothing stay with the other programs. A service that becomes available later gets its keys then.
class HotKeyDispatcher : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::function<void()> refreshPermissions;
        std::function<bool()> screenRecordingGranted;
        std::function<void(const CaptureRequest &)> startCapture;
        std::function<void()> showPermissionsOnboarding;
        std::function<void()> togglePauseRecording;
        std::function<void()> showHistoryFromHotKey;
        std::function<void()> pinLastCapture;

        // The services behind the actions (each must outlive the dispatcher); null counts as available.
        const CaptureService *capture = nullptr; // captures and recordings
        const Service *recording = nullptr;
        const Service *pins = nullptr;
        const Service *history = nullptr;
    };

    HotKeyDispatcher(GlobalShortcuts &shortcuts, Services services, QObject *parent = nullptr);

    // Registers one action per catalogue name whose service is available, the others once theirs becomes
    // available; called once at launch. The actions live as long as this object.
    void registerHotKeys();

    // A capture or recording shortcut: with a fresh permission check, so that a grant made a moment ago
    // counts.
    void runHotKeyAction(const CaptureRequest &request);

private:
    void run(const std::function<void()> &hook);
    // When a key may be grabbed, and the service that announces a change of that (null: always).
    struct Readiness
    {
        const Service *service = nullptr;
        std::function<bool()> ready;
    };
    void registerWhen(const Readiness &readiness, const ShortcutName &name, std::function<void()> action);

    GlobalShortcuts &m_shortcuts;
    Services m_services;
};

} // namespace quillo
