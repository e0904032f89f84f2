// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HotKeyDispatcher.h"

#include "core/CaptureService.h"
#include "core/Service.h"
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
    const CaptureService *captures = m_services.capture;
    // A capture key is grabbed once the coordinator can carry its request out (a recording needs the
    // recorder, Capture Text the recognizer); the other keys once their service is there.
    auto when = [captures](const CaptureRequest &request) -> Readiness {
        return {captures, [captures, request] { return !captures || captures->canServe(request); }};
    };
    auto whenAvailable = [](const Service *service) -> Readiness {
        return {service, [service] { return !service || service->isAvailable(); }};
    };
    for (const Hotkeys::CaptureShortcut &shortcut : Hotkeys::captureShortcuts())
        registerWhen(when(shortcut.request), *shortcut.name, capture(shortcut.request));
    registerWhen(whenAvailable(m_services.pins), Hotkeys::pinLast(),
                 [this] { run(m_services.pinLastCapture); });
    registerWhen(whenAvailable(m_services.recording), Hotkeys::pauseRecording(),
                 [this] { run(m_services.togglePauseRecording); });
    registerWhen(whenAvailable(m_services.history), Hotkeys::captureHistory(),
                 [this] { run(m_services.showHistoryFromHotKey); });
}

void HotKeyDispatcher::registerWhen(const Readiness &readiness, const ShortcutName &name,
                                    std::function<void()> action)
{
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

void HotKeyDispatcher::runHotKeyAction(const CaptureRequest &request)
{
    run(m_services.refreshPermissions);
    const bool granted = m_services.screenRecordingGranted && m_services.screenRecordingGranted();
    if (!granted) {
        run(m_services.showPermissionsOnboarding);
        return;
    }
    if (m_services.startCapture)
        m_services.startCapture(request);
}

void HotKeyDispatcher::run(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

} // namespace quillo
