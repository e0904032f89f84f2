// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlaySession.h"

#include "capture/DisplayCatalog.h"
#include "core/ApplicationShell.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "overlay/CaptureOffer.h"
#include "overlay/OverlaySurface.h"
#include "overlay/OverlayView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// Runs fn on the main thread's next turn, unless the session is gone or finished by then: loading never
// holds up the overlay's first paint, and each step starts from a fresh check.
template <typename Fn> void later(OverlaySession *session, Fn fn)
{
    QTimer::singleShot(0, session, [session, fn = std::move(fn)]() mutable {
        if (!session->isFinished())
            fn();
    });
}

bool contains(const QRectF &frame, const QPointF &point)
{
    // Minimum edges inside, maximum edges outside.
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
           point.y() < frame.bottom();
}

} // namespace

OverlaySession::OverlaySession(Environment environment, bool freeze, QObject *parent)
    : QObject(parent), m_env(std::move(environment)), m_freeze(freeze)
{
    Q_ASSERT(m_env.capturer && m_env.prefs && m_env.displays && m_env.shell);
}

OverlaySession::~OverlaySession()
{
    for (auto &[id, surface] : m_surfaces)
        surface->close();
}

void OverlaySession::start(OverlayModel::Mode mode, bool allInOne)
{
    Q_ASSERT(!m_started);
    m_started = true;
    m_model.setWindowPicking(m_env.capturer->windowsAvailable());
    m_model.setMode(mode);
    m_model.setAllInOne(allInOne);
    m_displays = m_env.displays->displays();
    for (const DisplayInfo &display : std::as_const(m_displays))
        m_snapshots.insert(display.id, DisplaySnapshot{display, std::nullopt});
    // Stills before anything of ours is on screen: where grabs complete at once (X11) they are plain reads
    // of the screen, and an opaque overlay can show its still in its very first frame. The surfaces are
    // made while the server copies the first still; none shows before it is ordered front.
    m_starting = true;
    captureStills(pointerFirst(m_displays), [this] { makeSurfaces(); });
    makeSurfaces();
    m_starting = false;
    for (auto &[id, surface] : m_surfaces)
        surface->orderFront();
    takeKeyboard();
    for (auto &[id, surface] : m_surfaces)
        surface->fadeIn();
    for (quint32 id : std::as_const(m_stillsArrived))
        notifyStill(id);
    m_env.shell->setStatusHighlighted(true);
    watchScreens();
    later(this, [this] { loadContent(); });
}

QList<DisplayInfo> OverlaySession::pointerFirst(QList<DisplayInfo> displays) const
{
    // The display under the pointer first: that is where the user looks.
    const std::optional<DisplayInfo> underMouse = displayUnderMouse();
    if (underMouse) {
        std::stable_partition(displays.begin(), displays.end(),
                              [&](const DisplayInfo &display) { return display.id == underMouse->id; });
    }
    return displays;
}

void OverlaySession::notifyStill(quint32 displayID)
{
    for (auto &[id, surface] : m_surfaces) {
        if (id == displayID)
            surface->stillChanged();
    }
}

void OverlaySession::takeKeyboard()
{
    if (m_surfaces.empty())
        return;
    const std::optional<DisplayInfo> underMouse = displayUnderMouse();
    auto key = std::find_if(m_surfaces.begin(), m_surfaces.end(),
                            [&](const auto &entry) { return underMouse && entry.first == underMouse->id; });
    if (key == m_surfaces.end())
        key = m_surfaces.begin();
    key->second->makeKey();
}

void OverlaySession::watchScreens()
{
    // Any change of the display set or of a display's geometry ends the selection: its rectangles and
    // stills no longer match the screens.
    m_screenWatch << connect(m_env.displays, &DisplayCatalog::displaysChanged, this,
                             [this] { finish(Outcome::cancelled()); });
}

void OverlaySession::loadContent()
{
    m_env.capturer->shareableContent([self = QPointer(this)](CaptureOutcome<Capturer::Content> content) {
        if (!content.ok()) {
            qCWarning(lcOverlay).noquote()
                << QStringLiteral("Quillo: shareable content failed: ") + content.failure->description;
            return;
        }
        if (self && !self->m_finished)
            self->contentLoaded(*content.value);
    });
}

void OverlaySession::contentLoaded(const Capturer::Content &content)
{
    m_content = content;
    m_capturable = m_env.capturer->capturableWindows(content);
    refreshViews();
    measureCornerRadii(m_capturable.mid(0, measuredAtLoad));
}

void OverlaySession::makeSurfaces()
{
    if (!m_env.makeSurface || !m_surfaces.empty())
        return;
    for (const DisplayInfo &display : std::as_const(m_displays)) {
        std::unique_ptr<OverlaySurface> surface = m_env.makeSurface(display, *this);
        surface->prepare();
        m_surfaces.emplace_back(display.id, std::move(surface));
    }
}

void OverlaySession::captureStills(const QList<DisplayInfo> &displays, std::function<void()> meanwhile)
{
    if (displays.isEmpty())
        return;
    Capturer::Options options = m_env.capturer->currentOptions();
    options.showCursor = false;
    options.meanwhile = std::move(meanwhile);
    m_env.capturer->captureDisplays(displays, options,
                                    [self = QPointer(this), displays](QList<CaptureOutcome<QImage>> stills) {
                                        if (!self || self->m_finished)
                                            return;
                                        for (qsizetype i = 0; i < displays.size() && i < stills.size(); ++i) {
                                            const quint32 id = displays[i].id;
                                            self->m_snapshots[id].image = stills[i].value;
                                            if (stills[i].value)
                                                self->m_stillsArrived.append(id);
                                            // While starting, the arrived stills are shown once the surfaces
                                            // are ordered front.
                                            if (!self->m_starting)
                                                self->notifyStill(id);
                                        }
                                    });
}

void OverlaySession::finish(const Outcome &outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    for (const QMetaObject::Connection &connection : std::as_const(m_screenWatch))
        disconnect(connection);
    m_screenWatch.clear();
    for (auto &[id, surface] : m_surfaces)
        surface->close();
    // Released on the next turn: finish usually runs inside one of these surfaces' own event handlers.
    auto closed = std::make_shared<decltype(m_surfaces)>(std::move(m_surfaces));
    m_surfaces.clear();
    QTimer::singleShot(0, this, [closed] { closed->clear(); });
    m_env.shell->setStatusHighlighted(false);
    if (onFinish)
        onFinish(outcome);
}

void OverlaySession::setMode(OverlayModel::Mode mode)
{
    if (m_model.mode() == mode)
        return;
    m_model.setMode(mode);
    if (m_model.mode() != mode)
        return; // window mode, where windows cannot be picked
    m_model.setHoveredWindow(std::nullopt);
    m_model.setPickedWindows({});
    if (mode == OverlayModel::Mode::window)
        m_model.setSelection(std::nullopt);
    for (auto &[id, surface] : m_surfaces)
        surface->resetForModeChange();
    refreshViews();
}

void OverlaySession::refreshViews()
{
    for (auto &[id, surface] : m_surfaces)
        surface->refresh();
    if (onModelChange)
        onModelChange();
}

void OverlaySession::resizeSelection(std::optional<double> width, std::optional<double> height)
{
    const std::optional<OverlayModel::Selection> &selection = m_model.selection();
    std::optional<DisplayInfo> display = selection ? displayInfo(selection->displayID) : std::nullopt;
    if (!display)
        display = displayUnderMouse();
    if (!display)
        return;
    const double W = display->frame.width();
    const double H = display->frame.height();
    QRectF rect = selection ? selection->rect : QRectF(W / 2 - 200, H / 2 - 150, 400, 300);
    if (width)
        rect.setWidth(std::min(W, std::max(*width, 1.0)));
    if (height)
        rect.setHeight(std::min(H, std::max(*height, 1.0)));
    const std::optional<double> ratio = m_model.effectiveRatio();
    if (ratio && width)
        rect.setHeight(std::round(rect.width() / *ratio));
    else if (ratio && height)
        rect.setWidth(std::round(rect.height() * *ratio));
    rect = fitRect(*display, ratio, rect);
    m_model.setMode(OverlayModel::Mode::area);
    m_model.setSelection(OverlayModel::Selection{display->id, rect});
    refreshViews();
}

void OverlaySession::setAspectPreset(OverlayModel::AspectPreset preset)
{
    m_model.setAspectPreset(preset);
    const std::optional<double> ratio = m_model.effectiveRatio();
    const std::optional<OverlayModel::Selection> selection = m_model.selection();
    if (ratio && selection) {
        const QPointF centre = selection->rect.center();
        double w = selection->rect.width();
        double h = w / *ratio;
        const std::optional<DisplayInfo> display = displayInfo(selection->displayID);
        if (display) {
            const double H = display->frame.height();
            if (h > H) {
                h = H;
                w = H * *ratio;
            }
            const QRectF rect =
                fitRect(*display, ratio, QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h));
            m_model.setSelection(OverlayModel::Selection{selection->displayID, rect});
        }
    }
    refreshViews();
}

void OverlaySession::confirmSelection(std::optional<Intent> intent)
{
    const Intent chosen = intent.value_or(m_defaultIntent);
    const std::optional<OverlayModel::Selection> selection = m_model.selection();
    if (!selection || selection->rect.width() < 1 || selection->rect.height() < 1)
        return;
    const std::optional<DisplayInfo> display = displayInfo(selection->displayID);
    if (!display)
        return;
    const QRectF rect = display->pixelAligned(selection->rect);
    std::optional<QImage> frozen;
    const std::optional<QImage> image = still(display->id);
    if (m_freeze && image) {
        const double s = display->scale;
        const QRect pixels =
            QRectF(rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s).toAlignedRect();
        frozen = image->copy(pixels);
    }
    m_env.prefs->overlay().setPreviousArea(StoredArea{display->id, rect});
    finish(Outcome{Outcome::Area{*display, rect, frozen, chosen}});
}

void OverlaySession::togglePick(const CapturableWindow &window)
{
    QList<CapturableWindow> picked = m_model.pickedWindows();
    const auto same = [&](const CapturableWindow &each) { return each.windowID == window.windowID; };
    const auto found = std::find_if(picked.begin(), picked.end(), same);
    if (found != picked.end())
        picked.erase(found);
    else
        picked.append(window);
    m_model.setPickedWindows(picked);
    if (!m_model.allInOne()) {
        for (auto &[id, surface] : m_surfaces)
            surface->rebuildHint();
    }
    refreshViews();
}

void OverlaySession::capturePickedWindows(bool altHeld, std::optional<Intent> intent)
{
    QSet<WindowHandle> ids;
    for (const CapturableWindow &window : m_model.pickedWindows())
        ids.insert(window.windowID);
    QList<CapturableWindow> windows;
    for (const CapturableWindow &window : std::as_const(m_capturable)) {
        if (ids.contains(window.windowID))
            windows.append(window);
    }
    if (windows.isEmpty())
        return;
    const bool shadow = m_env.prefs->backgrounds().captureWindowShadow() != altHeld;
    const Intent chosen = intent.value_or(m_defaultIntent);
    if (windows.size() == 1)
        finish(Outcome{Outcome::Window{windows.first(), shadow, chosen}});
    else
        finish(Outcome{Outcome::Windows{windows, shadow, chosen}});
}

bool OverlaySession::intentAvailable(Intent intent) const
{
    return !m_env.offer || m_env.offer->intentAvailable(intent);
}

std::optional<CapturableWindow> OverlaySession::windowAt(const QPointF &globalPoint) const
{
    for (const CapturableWindow &window : m_capturable) {
        if (contains(window.frame, globalPoint))
            return window;
    }
    return std::nullopt;
}

double OverlaySession::cornerRadius(const CapturableWindow &window)
{
    const auto found = m_cornerRadii.constFind(window.windowID);
    if (found != m_cornerRadii.constEnd())
        return *found;
    measureCornerRadii({window});
    return defaultCornerRadius;
}

void OverlaySession::measureCornerRadii(const QList<CapturableWindow> &windows)
{
    QList<CapturableWindow> pending;
    for (const CapturableWindow &window : windows) {
        if (!m_cornerRadii.contains(window.windowID) && !m_measuring.contains(window.windowID)) {
            pending.append(window);
            m_measuring.insert(window.windowID);
        }
    }
    if (!pending.isEmpty())
        later(this, [this, pending] { measureNext(pending); });
}

void OverlaySession::measureNext(QList<CapturableWindow> pending)
{
    if (pending.isEmpty())
        return;
    const CapturableWindow window = pending.takeFirst();
    m_env.capturer->captureWindowCorner(window.windowID, [self = QPointer(this), id = window.windowID,
                                                          pending](std::optional<double> radius) {
        if (!self || self->m_finished)
            return;
        self->m_cornerRadii.insert(id, radius ? std::max(0.0, std::round(*radius)) : defaultCornerRadius);
        for (auto &[displayID, surface] : self->m_surfaces)
            surface->cornerRadiusMeasured(id);
        later(self.data(), [session = self.data(), pending] { session->measureNext(pending); });
    });
}

std::optional<QImage> OverlaySession::still(quint32 displayID) const
{
    const auto found = m_snapshots.constFind(displayID);
    return found == m_snapshots.constEnd() ? std::nullopt : found->image;
}

std::optional<DisplayInfo> OverlaySession::displayInfo(quint32 displayID) const
{
    // A session without surfaces (tests) answers for the displays it was started on.
    for (const DisplayInfo &display : m_displays) {
        if (display.id == displayID)
            return display;
    }
    return std::nullopt;
}

QList<OverlayView *> OverlaySession::views() const
{
    QList<OverlayView *> views;
    for (const auto &[id, surface] : m_surfaces) {
        if (OverlayView *view = surface->view())
            views.append(view);
    }
    return views;
}

OverlayView *OverlaySession::viewAt(QPointF global) const
{
    const QList<OverlayView *> shown = views();
    const auto at = std::find_if(shown.begin(), shown.end(), [&](const OverlayView *view) {
        return view->display().frame.contains(global);
    });
    return at == shown.end() ? nullptr : *at;
}

std::optional<DisplayInfo> OverlaySession::displayUnderMouse() const
{
    return m_env.displays->displayUnderPointer();
}

QRectF OverlaySession::fitRect(const DisplayInfo &display, std::optional<double> ratio, const QRectF &rect)
{
    const double W = display.frame.width();
    const double H = display.frame.height();
    double w = rect.width();
    double h = rect.height();
    const double gH = h >= 1 ? H / h : H;
    const double gW = W / std::max(w, 1.0);
    const double g = gW < 1 ? std::min(gH, gW) : gH;
    if (g < 1) {
        if (ratio) {
            w *= g;
            h *= g;
        } else {
            w = std::min(W, w);
            h = std::min(H, h);
        }
    }
    const double x = std::min(std::max(rect.x(), 0.0), std::max(W - w, 0.0));
    const double y = std::min(std::max(rect.y(), 0.0), std::max(H - h, 0.0));
    return display.pixelAligned(QRectF(x, y, w, h));
}

} // namespace quillo
