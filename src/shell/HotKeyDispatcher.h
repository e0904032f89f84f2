// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace quillo {

class ApplicationShell;
class CaptureService;
class GlobalShortcuts;
class HistoryService;
class PermissionStatus;
class PinService;
class RecordingService;
class Service;
struct ShortcutName;

// Routes the fifteen global shortcuts to what they do: captures to the capture service after a fresh
// permission check, the other keys to the recorder, the history and the shell's pin of the last capture. A
// name is registered, and so its keys grabbed, only while the service behind it is available: keys that would
// do nothing stay with the other programs. A service that becomes available later gets its keys then.
class HotKeyDispatcher : public QObject
{
    Q_OBJECT

public:
    // Set by name; each must outlive the dispatcher.
    struct Services
    {
        PermissionStatus &permissions;
        // The permissions step, and the pin of the last capture.
        ApplicationShell &shell;
        CaptureService &capture; // captures and recordings
        RecordingService &recording;
        PinService &pins;
        HistoryService &history;
    };

    HotKeyDispatcher(GlobalShortcuts &shortcuts, Services services, QObject *parent = nullptr);

    // Registers one action per catalogue name whose service is available, the others once theirs becomes
    // available; called once at launch. The actions live as long as this object.
    void registerHotKeys();

    // A capture or recording shortcut: with a fresh permission check, so that a grant made a moment ago
    // counts.
    void runHotKeyAction(const CaptureRequest &request);

    // The action of name, as if its keys had been pressed (`quillo --capture …` from a key the desktop
    // binds to a command): dropped while a recorder waits for keys, but not while the status menu is open
    // (a tray host may never say that it closed). False when name has no action (registerHotKeys has not
    // run).
    bool press(const ShortcutName &name);
    // Why press(name) would do nothing now, for the user; empty when it would run: a capture this session
    // cannot serve says why, and a recorder waiting for keys holds every command back.
    QString refusal(const ShortcutName &name) const;
    // Why name's action can never run in this session (a capture it cannot serve); empty when it can.
    QString whyUnavailable(const ShortcutName &name) const;

private:
    // When a key may be grabbed, and the service that announces a change of that (null: always).
    struct Readiness
    {
        const Service *service = nullptr;
        std::function<bool()> ready;
    };
    void registerWhen(const Readiness &readiness, const ShortcutName &name, std::function<void()> action);

    GlobalShortcuts &m_shortcuts;
    Services m_services;
    // Every name's action, whether its keys are grabbed yet or not.
    QHash<QString, std::function<void()>> m_actions;
};

} // namespace quillo
