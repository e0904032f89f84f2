// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HotKeyDispatcher.h"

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
    using Kind = CaptureRequest::Kind;
    const auto capture = [this](CaptureRequest request) {
        return [this, request] { runHotKeyAction(request); };
    };
    const Service *captures = m_services.capture;
    const std::tuple<const Service *, const ShortcutName &, std::function<void()>> actions[] = {
        {captures, Hotkeys::allInOne(), capture(CaptureRequest::of(Kind::allInOne))},
        {captures, Hotkeys::captureArea(), capture(CaptureRequest::of(Kind::area))},
        {captures, Hotkeys::captureFullscreen(), capture(CaptureRequest::of(Kind::fullscreen))},
        {captures, Hotkeys::captureWindow(), capture(CaptureRequest::of(Kind::window))},
        {captures, Hotkeys::capturePrevious(), capture(CaptureRequest::of(Kind::previousArea))},
        {captures, Hotkeys::selfTimer(), capture(CaptureRequest::of(Kind::timer))},
        {m_services.pins, Hotkeys::pinLast(), [this] { run(m_services.pinLastCapture); }},
        {captures, Hotkeys::scrollingCapture(), capture(CaptureRequest::of(Kind::scrolling))},
        {captures, Hotkeys::captureText(), capture(CaptureRequest::of(Kind::ocr))},
        {captures, Hotkeys::askClaude(), capture(CaptureRequest::of(Kind::askClaude))},
        {captures, Hotkeys::translateText(), capture(CaptureRequest::of(Kind::translate))},
        {captures, Hotkeys::recordScreen(), capture(CaptureRequest::record(false))},
        {captures, Hotkeys::recordGIF(), capture(CaptureRequest::record(true))},
        {m_services.recording, Hotkeys::pauseRecording(), [this] { run(m_services.togglePauseRecording); }},
        {m_services.history, Hotkeys::captureHistory(), [this] { run(m_services.showHistoryFromHotKey); }},
    };
    for (const auto &[service, name, action] : actions)
        registerWhenAvailable(service, name, action);
}

void HotKeyDispatcher::registerWhenAvailable(const Service *service, const ShortcutName &name,
                                             std::function<void()> action)
{
    // this as the context: a press after the dispatcher is gone does nothing.
    if (!service || service->isAvailable()) {
        m_shortcuts.registerAction(name, this, std::move(action));
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(service, &Service::availabilityChanged, this,
                          [this, service, name, action = std::move(action), connection] {
                              if (!service->isAvailable())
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
