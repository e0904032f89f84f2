// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HotKeyDispatcher.h"

#include "core/ApplicationShell.h"
#include "core/CaptureService.h"
#include "core/HistoryService.h"
#include "core/PermissionStatus.h"
#include "core/PinService.h"
#include "core/RecordingService.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"

namespace quillo {

HotKeyDispatcher::HotKeyDispatcher(GlobalShortcuts &shortcuts, Services services, QObject *parent)
    : QObject(parent), m_shortcuts(shortcuts), m_services(std::move(services))
{
}

void HotKeyDispatcher::registerHotKeys()
{
    const auto capture = [this](CaptureRequest request) {
        return [this, request] { runHotKeyAction(request); };
    };
    const CaptureService *captures = &m_services.capture;
    // A capture key is grabbed once the coordinator can carry its request out (a recording needs the
    // recorder, Capture Text the recognizer); the other keys once their service is there.
    auto when = [captures](const CaptureRequest &request) -> Readiness {
        return {captures, [captures, request] { return captures->canServe(request); }};
    };
    auto whenAvailable = [](const Service *service) -> Readiness {
        return {service, [service] { return service->isAvailable(); }};
    };
    for (const Hotkeys::CaptureShortcut &shortcut : Hotkeys::captureShortcuts())
        registerWhen(when(shortcut.request), *shortcut.name, capture(shortcut.request));
    registerWhen(whenAvailable(&m_services.pins), Hotkeys::pinLast(),
                 [this] { m_services.shell.pinLastCapture(); });
    registerWhen(whenAvailable(&m_services.recording), Hotkeys::pauseRecording(),
                 [this] { m_services.recording.togglePause(); });
    const HistoryService *history = &m_services.history;
    registerWhen({history, [history] { return history->isAvailable() && history->canShowHistory(); }},
                 Hotkeys::captureHistory(), [this] { m_services.history.showHistory(); });
}

void HotKeyDispatcher::registerWhen(const Readiness &readiness, const ShortcutName &name,
                                    std::function<void()> action)
{
    m_actions.insert(name.identifier, action);
    // this as the context: a press after the dispatcher is gone does nothing.
    if (readiness.ready()) {
        m_shortcuts.registerAction(name, this, std::move(action));
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(readiness.service, &Service::availabilityChanged, this,
                          [this, ready = readiness.ready, name, action = std::move(action), connection] {
                              if (!ready())
                                  return;
                              disconnect(*connection);
                              m_shortcuts.registerAction(name, this, action);
                          });
}

bool HotKeyDispatcher::press(const ShortcutName &name)
{
    const auto it = m_actions.constFind(name.identifier);
    if (it == m_actions.constEnd())
        return false;
    if (m_shortcuts.acceptsCommands()) {
        // A copy: the action may register names and rehash the table.
        const std::function<void()> action = *it;
        action();
    }
    return true;
}

QString HotKeyDispatcher::refusal(const ShortcutName &name) const
{
    if (!m_shortcuts.acceptsCommands())
        return tr("Quillo is waiting for the keys of a shortcut; try again once they are recorded.");
    return whyUnavailable(name);
}

QString HotKeyDispatcher::whyUnavailable(const ShortcutName &name) const
{
    for (const Hotkeys::CaptureShortcut &shortcut : Hotkeys::captureShortcuts()) {
        if (shortcut.name->identifier != name.identifier)
            continue;
        if (!m_services.capture.canServe(shortcut.request))
            return Hotkeys::whyUnavailable(shortcut);
        // A session that can never grant the screen (no screenshot portal) would only open the
        // permissions step, which cannot help: the reason goes to whoever asked.
        return m_services.permissions.screenRecordingImpossible();
    }
    return {};
}

void HotKeyDispatcher::runHotKeyAction(const CaptureRequest &request)
{
    m_services.permissions.refresh();
    if (!m_services.permissions.screenRecordingGranted()) {
        m_services.shell.showPermissionsOnboarding();
        return;
    }
    m_services.capture.startCapture(request);
}

} // namespace quillo
