// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HotKeyDispatcher.h"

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
    const std::pair<const ShortcutName &, std::function<void()>> actions[] = {
        {Hotkeys::allInOne(), capture(CaptureRequest::of(Kind::allInOne))},
        {Hotkeys::captureArea(), capture(CaptureRequest::of(Kind::area))},
        {Hotkeys::captureFullscreen(), capture(CaptureRequest::of(Kind::fullscreen))},
        {Hotkeys::captureWindow(), capture(CaptureRequest::of(Kind::window))},
        {Hotkeys::capturePrevious(), capture(CaptureRequest::of(Kind::previousArea))},
        {Hotkeys::selfTimer(), capture(CaptureRequest::of(Kind::timer))},
        {Hotkeys::pinLast(), [this] { run(m_services.pinLastCapture); }},
        {Hotkeys::scrollingCapture(), capture(CaptureRequest::of(Kind::scrolling))},
        {Hotkeys::captureText(), capture(CaptureRequest::of(Kind::ocr))},
        {Hotkeys::askClaude(), capture(CaptureRequest::of(Kind::askClaude))},
        {Hotkeys::translateText(), capture(CaptureRequest::of(Kind::translate))},
        {Hotkeys::recordScreen(), capture(CaptureRequest::record(false))},
        {Hotkeys::recordGIF(), capture(CaptureRequest::record(true))},
        {Hotkeys::pauseRecording(), [this] { run(m_services.togglePauseRecording); }},
        {Hotkeys::captureHistory(), [this] { run(m_services.showHistoryFromHotKey); }},
    };
    // this as the context: a press after the dispatcher is gone does nothing.
    for (const auto &[name, action] : actions)
        m_shortcuts.registerAction(name, this, action);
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
