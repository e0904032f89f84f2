// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/CaptureOffer.h"

#include "capture/Capturer.h"
#include "core/AskClaudeService.h"
#include "core/EditorService.h"
#include "core/RecordingService.h"
#include "core/ScrollingService.h"
#include "core/TextService.h"

#include <initializer_list>

namespace quillo {

using Kind = CaptureRequest::Kind;
using IntentKind = OverlayIntent::Kind;

CaptureOffer::CaptureOffer(const Sources &sources, QObject *parent) : QObject(parent), m_sources(sources)
{
    for (Service *service :
         std::initializer_list<Service *>{&m_sources.recording, &m_sources.scrolling, &m_sources.text,
                                          &m_sources.editor, &m_sources.askClaude})
        connect(service, &Service::availabilityChanged, this, &CaptureOffer::changed);
}

bool CaptureOffer::canServe(const CaptureRequest &request) const
{
    const bool overlay = m_sources.overlay;
    switch (request.kind) {
    case Kind::fullscreen:
    case Kind::timer:
        return true;
    case Kind::record:
        return overlay && m_sources.recording.isAvailable();
    case Kind::scrolling:
        return overlay && m_sources.scrolling.isAvailable();
    case Kind::ocr:
    case Kind::translate:
        return overlay && m_sources.text.isAvailable();
    case Kind::askClaude:
        return overlay && m_sources.askClaude.isAvailable();
    case Kind::window:
        return overlay && windowsAvailable();
    case Kind::allInOne:
    case Kind::area:
    case Kind::previousArea:
        return overlay;
    }
    return false;
}

bool CaptureOffer::intentAvailable(OverlayIntent intent) const
{
    switch (intent.kind) {
    case IntentKind::standard:
    case IntentKind::copy:
        return true;
    case IntentKind::annotate:
        return m_sources.editor.isAvailable();
    default:
        return canServe(requestFor(intent));
    }
}

bool CaptureOffer::windowsAvailable() const
{
    return m_sources.capturer.windowsAvailable();
}

CaptureRequest CaptureOffer::requestFor(OverlayIntent intent)
{
    switch (intent.kind) {
    case IntentKind::record:
        return CaptureRequest::record(intent.gif);
    case IntentKind::scrolling:
        return CaptureRequest::of(Kind::scrolling);
    case IntentKind::ocr:
        return CaptureRequest::of(Kind::ocr);
    case IntentKind::translate:
        return CaptureRequest::of(Kind::translate);
    case IntentKind::askClaude:
        return CaptureRequest::of(Kind::askClaude);
    case IntentKind::standard:
    case IntentKind::copy:
    case IntentKind::annotate:
        break;
    }
    return CaptureRequest::of(Kind::area);
}

} // namespace quillo
