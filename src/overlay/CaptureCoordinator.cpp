// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/CaptureCoordinator.h"

#include "capture/DisplayCatalog.h"
#include "capture/Pipeline.h"
#include "core/ApplicationShell.h"
#include "core/AskClaudeService.h"
#include "core/AssignIfChanged.h"
#include "core/EditorService.h"
#include "core/Logging.h"
#include "core/PermissionStatus.h"
#include "core/Preferences.h"
#include "core/RecordingService.h"
#include "core/ScrollingService.h"
#include "core/SoundEffects.h"
#include "core/TextService.h"
#include "overlay/CapturePanels.h"
#include "overlay/OverlaySession.h"
#include "platform/WindowSystem.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QTimer>

#include <chrono>

namespace quillo {

namespace {

using Kind = CaptureRequest::Kind;
using IntentKind = OverlayIntent::Kind;

// The intent an overlay request opens with.
OverlayIntent intentFor(const CaptureRequest &request)
{
    switch (request.kind) {
    case Kind::record:
        return OverlayIntent::record(request.gif);
    case Kind::scrolling:
        return OverlayIntent::of(IntentKind::scrolling);
    case Kind::ocr:
        return OverlayIntent::of(IntentKind::ocr);
    case Kind::translate:
        return OverlayIntent::of(IntentKind::translate);
    case Kind::askClaude:
        return OverlayIntent::of(IntentKind::askClaude);
    default:
        return OverlayIntent::of(IntentKind::standard);
    }
}

// How long the last capture is held whole when no saved file of it comes (a copy-only capture, a save
// still asking for a name): long enough for a usual save, short against a day of idling.
constexpr std::chrono::seconds lastCaptureSettleDelay{10};

bool takesTheLiveScreen(const CaptureRequest &request)
{
    // Recordings and scrolling captures follow the screen as it moves; a still would be stale at once.
    return request.kind == Kind::record || request.kind == Kind::scrolling;
}

} // namespace

CaptureCoordinator::CaptureCoordinator(CaptureCollaborators collaborators, QObject *parent)
    : CaptureService(parent), m_c(std::move(collaborators)),
      m_offer({.capturer = m_c.capturer,
               .recording = m_c.recording,
               .scrolling = m_c.scrolling,
               .text = m_c.text,
               .editor = m_c.editor,
               .askClaude = m_c.askClaude,
               .overlay = static_cast<bool>(m_c.makeSurface)}),
      m_tasks(m_c),
      m_lastResult([&pipeline = m_c.pipeline] { return pipeline.temporaryFolder(); }, lastCaptureSettleDelay)
{
    connect(&m_tasks, &CaptureTasks::failed, this, &CaptureCoordinator::captureFailed);
    connect(&m_tasks, &CaptureTasks::lastResultTaken, this, &CaptureCoordinator::setLastResult);
    // What may be asked of us follows what the recorder, scrolling capture, text recognition, the editor and
    // Ask Claude can do.
    connect(&m_offer, &CaptureOffer::changed, this, &Service::availabilityChanged);
    connect(&m_c.scrolling, &ScrollingService::runningChanged, this, &CaptureService::scrollingChanged);
}

CaptureCoordinator::~CaptureCoordinator()
{
    if (m_session) {
        m_session->onFinish = nullptr;
        delete m_session.data();
    }
}

bool CaptureCoordinator::canServe(const CaptureRequest &request) const
{
    return m_offer.canServe(request);
}

bool CaptureCoordinator::intentAvailable(OverlayIntent intent) const
{
    return m_offer.intentAvailable(intent);
}

bool CaptureCoordinator::isScrolling() const
{
    return m_c.scrolling.isRunning();
}

void CaptureCoordinator::setLastResult(std::shared_ptr<CaptureResult> result)
{
    if (m_lastResult.set(std::move(result)))
        emit lastResultChanged();
}

QFuture<Result<std::shared_ptr<CaptureResult>>> CaptureCoordinator::restoreLastResult(QObject *context) const
{
    return m_lastResult.restore(context);
}

void CaptureCoordinator::setLastCaptureFile(const QString &path)
{
    m_lastResult.fileSaved(path);
    assignIfChanged(m_lastCaptureFile, path, this, &CaptureCoordinator::lastCaptureFileChanged);
}

void CaptureCoordinator::cancelOverlay()
{
    if (m_session)
        m_session->finish(OverlayOutcome::cancelled());
}

void CaptureCoordinator::startCapture(const CaptureRequest &request)
{
    if (request.kind == Kind::record && (m_c.recording.isRecording() || m_c.recording.isStarting())) {
        // Asking again for a recording ends it, whichever format it records.
        if (m_c.recording.isRecording())
            m_c.recording.stopRecording();
        else
            m_c.recording.cancelStartCountdown();
        return;
    }
    if (m_session) {
        if (m_activeRequest && *m_activeRequest == request)
            m_session->finish(OverlayOutcome::cancelled());
        else if (request.kind == Kind::allInOne)
            m_session->finish(OverlayOutcome::cancelled());
        else if (request.kind == Kind::area)
            m_session->setMode(OverlayModel::Mode::area);
        else if (request.kind == Kind::window)
            m_session->setMode(OverlayModel::Mode::window);
        return;
    }
    if (m_tasks.isCountingDown()) {
        m_tasks.cancelTimer();
        return;
    }
    if (!canServe(request))
        return;
    const bool freeze = m_c.prefs.overlay().freezeScreen();
    switch (request.kind) {
    case Kind::allInOne:
        startAllInOne();
        break;
    case Kind::area:
    case Kind::scrolling:
    case Kind::ocr:
    case Kind::translate:
    case Kind::askClaude:
    case Kind::record:
        openOverlay(request, intentFor(request), OverlayModel::Mode::area,
                    freeze && !takesTheLiveScreen(request), false);
        if (request.kind == Kind::ocr || request.kind == Kind::translate)
            m_c.text.readingRequested();
        break;
    case Kind::window:
        openOverlay(request, intentFor(request), OverlayModel::Mode::window, freeze, false);
        break;
    case Kind::fullscreen:
        if (const std::optional<DisplayInfo> display = displayUnderMouse())
            m_tasks.captureFullscreen(*display);
        break;
    case Kind::timer:
        if (const std::optional<DisplayInfo> display = displayUnderMouse())
            m_tasks.startTimer(*display, std::nullopt);
        break;
    case Kind::previousArea:
        startPreviousArea();
        break;
    }
}

void CaptureCoordinator::openOverlay(const CaptureRequest &request, OverlayIntent intent,
                                     OverlayModel::Mode mode, bool freeze, bool allInOne)
{
    OverlaySession::Environment environment;
    environment.capturer = &m_c.capturer;
    environment.prefs = &m_c.prefs;
    environment.displays = &m_c.displays;
    environment.shell = &m_c.shell;
    environment.makeSurface = m_c.makeSurface;
    environment.offer = &m_offer;
    auto *session = new OverlaySession(std::move(environment), freeze, this);
    session->setDefaultIntent(intent);
    // Our overlay takes no focus from the application the user works in: its name is the one to record.
    m_frontApp = m_c.capturer.frontmostAppName();
    m_session = session;
    m_activeRequest = request;
    session->onFinish = [self = QPointer(this)](const OverlayOutcome &outcome) {
        if (self)
            self->handleOutcome(outcome);
    };
    session->start(mode, allInOne);
}

void CaptureCoordinator::startAllInOne()
{
    const OverlayPreferences &overlay = m_c.prefs.overlay();
    const OverlayModel::Mode mode =
        overlay.rememberAllInOneMode() && overlay.lastAllInOneMode() == CaptureMode::window
            ? OverlayModel::Mode::window
            : OverlayModel::Mode::area;
    openOverlay(CaptureRequest::of(Kind::allInOne), OverlayIntent::of(IntentKind::standard), mode,
                overlay.freezeScreen(), true);
    const std::optional<DisplayInfo> display = displayUnderMouse();
    if (!m_session || !display)
        return;
    const std::optional<OverlayModel::AspectPreset> remembered =
        OverlayModel::aspectPresetFromText(overlay.lastAspectPreset());
    if (remembered && *remembered != OverlayModel::AspectPreset::custom &&
        *remembered != m_session->model().aspectPreset())
        m_session->model().setAspectPreset(*remembered);
    const QPointer<CaptureCoordinator> self(this);
    const QPointer<OverlaySession> session(m_session.data());
    const DisplayInfo barDisplay = *display;
    m_c.panels.showAllInOneBar(
        barDisplay, *m_session,
        [self, session, barDisplay](CaptureMode chosen) {
            if (self && session)
                self->allInOneModeChosen(chosen, barDisplay);
        },
        [self, session](OverlayIntent intent) {
            if (self && session)
                self->intentChosen(intent);
        });
}

void CaptureCoordinator::startPreviousArea()
{
    const std::optional<StoredArea> stored = m_c.prefs.overlay().previousArea();
    if (stored) {
        for (const DisplayInfo &display : displays()) {
            const QRectF bounds(QPointF(0, 0), display.frame.size());
            if (display.id == stored->displayID && bounds.contains(stored->rect)) {
                m_tasks.capturePreviousArea(display, *stored);
                return;
            }
        }
    }
    // Gone or no longer inside its display: the user draws the area again.
    openOverlay(CaptureRequest::of(Kind::area), OverlayIntent::of(IntentKind::standard),
                OverlayModel::Mode::area, m_c.prefs.overlay().freezeScreen(), false);
}

void CaptureCoordinator::allInOneModeChosen(CaptureMode mode, const DisplayInfo &barDisplay)
{
    m_c.prefs.overlay().setLastAllInOneMode(mode);
    const DisplayInfo display = displayUnderMouse().value_or(barDisplay);
    switch (mode) {
    case CaptureMode::area:
        m_session->setMode(OverlayModel::Mode::area);
        break;
    case CaptureMode::window:
        m_session->setMode(OverlayModel::Mode::window);
        break;
    case CaptureMode::fullscreen:
        m_session->finish(OverlayOutcome{OverlayOutcome::Fullscreen{display}});
        break;
    case CaptureMode::timer: {
        const std::optional<OverlayModel::Selection> selection = m_session->model().selection();
        std::optional<DisplayInfo> selected;
        if (selection) {
            for (const DisplayInfo &each : displays()) {
                if (each.id == selection->displayID)
                    selected = each;
            }
        }
        const std::optional<QRectF> rect = selection ? std::optional(selection->rect) : std::nullopt;
        m_session->finish(OverlayOutcome{OverlayOutcome::Timer{selected.value_or(display), rect}});
        break;
    }
    }
}

void CaptureCoordinator::intentChosen(OverlayIntent intent)
{
    m_session->setDefaultIntent(intent);
    m_session->setMode(OverlayModel::Mode::area);
    if (m_session->model().selection()) {
        m_session->confirmSelection(intent);
        return;
    }
    const bool wholeDisplay = intent.kind == IntentKind::record || intent.kind == IntentKind::scrolling;
    const bool alt = m_c.windowSystem.keyboardModifiers().testFlag(Qt::AltModifier);
    const std::optional<DisplayInfo> display = displayUnderMouse();
    if (wholeDisplay && alt && display) {
        const QRectF rect(QPointF(0, 0), display->frame.size());
        m_session->finish(OverlayOutcome{OverlayOutcome::Area{*display, rect, std::nullopt, intent}});
    }
    // Otherwise the tool stays armed for the next confirmed selection.
}

void CaptureCoordinator::handleOutcome(const OverlayOutcome &outcome)
{
    // Idle before anything starts: a request arriving while this capture is taken is served at once.
    const QPointer<OverlaySession> session = m_session;
    m_session = nullptr;
    m_activeRequest.reset();
    m_c.panels.dismissAllInOneBar();
    if (session)
        session->deleteLater();

    std::visit(
        [&](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, OverlayOutcome::Area>) {
                routeArea(value, session);
            } else if constexpr (std::is_same_v<T, OverlayOutcome::Window>) {
                routeWindow(value.window, value.shadow, value.intent);
            } else if constexpr (std::is_same_v<T, OverlayOutcome::Windows>) {
                const bool single =
                    value.intent.kind == IntentKind::record || value.intent.kind == IntentKind::scrolling;
                if (single)
                    routeWindow(value.windows.first(), value.shadow, value.intent);
                else
                    m_tasks.captureWindows(value.windows, value.shadow, value.intent);
            } else if constexpr (std::is_same_v<T, OverlayOutcome::Fullscreen>) {
                m_tasks.captureFullscreen(value.display);
            } else if constexpr (std::is_same_v<T, OverlayOutcome::Timer>) {
                m_tasks.startTimer(value.display, value.rect);
            } else if constexpr (std::is_same_v<T, OverlayOutcome::Cancelled>) {
                if (value.refusal)
                    inputRefused(*value.refusal);
            }
        },
        outcome.value);
}

void CaptureCoordinator::routeArea(const OverlayOutcome::Area &area, OverlaySession *session)
{
    if (area.intent.kind == IntentKind::record) {
        m_c.recording.startRecording(area.display.id, area.rect, area.intent.gif);
        return;
    }
    if (area.intent.kind == IntentKind::scrolling) {
        m_c.scrolling.startScrolling(area.display.id, area.rect);
        return;
    }
    const QPointF centre = area.display.frame.topLeft() + area.rect.center();
    const std::optional<CapturableWindow> window = session ? session->windowAt(centre) : std::nullopt;
    const std::optional<QString> appName = window ? std::optional(window->appName) : m_frontApp;
    const std::optional<QString> title = window ? std::optional(window->title) : std::nullopt;
    m_tasks.captureArea(area.display, area.rect, area.frozen, area.intent, appName, title);
}

void CaptureCoordinator::routeWindow(const CapturableWindow &window, bool shadow, OverlayIntent intent)
{
    if (intent.kind != IntentKind::record && intent.kind != IntentKind::scrolling) {
        m_tasks.captureWindow(window, shadow, intent);
        return;
    }
    for (const DisplayInfo &display : displays()) {
        if (!display.frame.contains(window.frame.center()))
            continue;
        const QRectF region = window.frame.translated(-display.frame.topLeft())
                                  .intersected(QRectF(QPointF(0, 0), display.frame.size()));
        if (intent.kind == IntentKind::record)
            m_c.recording.startRecording(display.id, region, intent.gif);
        else
            m_c.scrolling.startScrolling(display.id, region);
        return;
    }
    // A window whose centre lies on no display is dropped.
}

void CaptureCoordinator::inputRefused(WindowSystem::InputGrant refusal)
{
    if (!m_c.toast)
        return;
    const QString title = refusal == WindowSystem::InputGrant::keyboardRefused
                              ? tr("Another program is holding the keyboard")
                              : tr("Another program is holding the mouse");
    m_c.toast->show(title, tr("Capture cancelled. Try again once it lets go."), QStringLiteral("keyboard"),
                    std::nullopt, {}, refusalNoticeSeconds);
}

void CaptureCoordinator::captureFailed(const CaptureFailure &failure)
{
    qCWarning(lcCapture).noquote() << QStringLiteral("Quillo capture failed: ") + failure.description;
    m_c.permissions.refresh();
    if (m_c.permissions.screenRecordingGranted())
        m_c.sounds.playAlert();
    else
        m_c.shell.showPermissionsOnboarding();
}

std::optional<DisplayInfo> CaptureCoordinator::displayUnderMouse() const
{
    return m_c.displays.displayUnderPointer();
}

QList<DisplayInfo> CaptureCoordinator::displays() const
{
    return m_c.displays.displays();
}

} // namespace quillo
