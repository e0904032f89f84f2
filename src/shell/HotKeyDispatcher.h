// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"

#include <QObject>

#include <functional>

namespace quillo {

class GlobalShortcuts;

// Routes the fifteen global shortcuts to what they do. The services are hooks that the composition root
// fills with the permission manager, the capture coordinator and its own window actions.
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
    };

    HotKeyDispatcher(GlobalShortcuts &shortcuts, Services services, QObject *parent = nullptr);

    // Registers one action per catalogue name; called once at launch. The actions live as long as this
    // object.
    void registerHotKeys();

    // A capture or recording shortcut: with a fresh permission check, so that a grant made a moment ago
    // counts.
    void runHotKeyAction(const CaptureRequest &request);

private:
    void run(const std::function<void()> &hook);

    GlobalShortcuts &m_shortcuts;
    Services m_services;
};

} // namespace quillo
