// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayView.h"

#include "core/Preferences.h"
#include "overlay/AppChip.h"
#include "overlay/HintStrip.h"
#include "overlay/OverlayActionBar.h"
#include "overlay/OverlayLayout.h"
#include "overlay/OverlaySession.h"
#include "ui/DisposeLater.h"
#include "ui/Theme.h"
#include "ui/TouchInput.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr Qt::KeyboardModifiers heldMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

OverlayView::OverlayView(const DisplayInfo &display, OverlaySession &session, Preferences &prefs,
                         TouchInput &touch, bool translucent, QWidget *parent)
    : OverlayCanvas(display, translucent, parent), m_session(session), m_prefs(prefs), m_touch(touch)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

OverlayView::~OverlayView() = default;

bool OverlayView::isFinished() const
{
    return m_session.isFinished();
}

// ---- surface calls

void OverlayView::prepare(std::optional<QPointF> pointer)
{
    // Where the pointer is not told, the loupe and crosshair start at the display's centre, hidden.
    const QPointF global = pointer.value_or(m_display.frame.center());
    m_touch.reset(global);
    m_mouse = alignedPoint(global);
    m_mouseInside = pointer && m_display.frame.contains(global);
    if (!m_session.model().allInOne())
        resetHint();
    refresh();
}

void OverlayView::stillChanged()
{
    const std::optional<QImage> still = m_session.still(m_display.id);
    if (still && !still->isNull())
        setStill(*still);
    else
        update();
    refresh();
}

void OverlayView::resetForModeChange()
{
    m_lastHighlightID.reset();
    m_pick.reset();
    m_confirmPick = false;
    m_touchSelection = false;
    resetHint();
}

void OverlayView::rebuildHint()
{
    if (!m_hint || m_session.model().allInOne())
        return;
    const bool hidden = m_hint->isHidden();
    removeHint();
    installHint();
    if (m_hint)
        m_hint->setHidden(hidden);
}

void OverlayView::resetHint()
{
    removeHint();
    if (m_session.model().allInOne())
        return;
    const std::optional<DisplayInfo> under = m_session.displayUnderMouse();
    if (!under || under->id == m_display.id)
        installHint();
}

void OverlayView::claimHint()
{
    if (m_session.model().allInOne() || m_hint)
        return;
    for (OverlayView *view : m_session.views()) {
        if (view != this)
            view->removeHint();
    }
    installHint();
}

void OverlayView::cornerRadiusMeasured(WindowHandle)
{
    refresh();
}

void OverlayView::teardown()
{
    removeHint();
    hideAppChip();
    // The session usually finishes from inside one of these bars' own button clicks.
    disposeLater(m_actionBar.data());
    disposeLater(m_windowBar.data());
}

void OverlayView::installHint()
{
    const OverlayModel &model = m_session.model();
    HintStrip::Fields fields;
    fields.mode = model.mode();
    fields.intent = m_session.defaultIntent();
    fields.touch = m_touchMode;
    fields.cancel = [this] { m_session.finish(OverlayOutcome::cancelled()); };
    fields.shadow = m_prefs.backgrounds().captureWindowShadow() != m_held.testFlag(Qt::AltModifier);
    fields.held = m_held;
    fields.picked = model.mode() == OverlayModel::Mode::window ? int(model.pickedWindows().size()) : 0;
    fields.windowPicking = model.windowPicking();
    fields.capturePicked = [this] {
        m_session.capturePickedWindows(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    };
    m_hint = new HintStrip(std::move(fields), this);
    const QScreen *screen = m_display.screen;
    const double band = screen ? screen->geometry().bottom() - screen->availableGeometry().bottom() : 0;
    m_hint->move(OverlayLayout::hintStripOrigin(m_hint->size(), viewSize(), band).toPoint());
    m_hint->show();
    m_hint->raise();
    updateHintVisibility();
}

void OverlayView::removeHint()
{
    disposeLater(m_hint);
}

// ---- drawing state

std::optional<QRectF> OverlayView::selectionHere() const
{
    const std::optional<OverlayModel::Selection> &selection = m_session.model().selection();
    if (selection && selection->displayID == m_display.id)
        return selection->rect;
    return std::nullopt;
}

QRectF OverlayView::localRect(const CapturableWindow &window) const
{
    return window.frame.translated(-m_display.frame.topLeft());
}

QPointF OverlayView::alignedPoint(QPointF global) const
{
    const QPointF local = global - m_display.frame.topLeft();
    const double s = m_display.scale;
    const double x = std::clamp(std::round(local.x() * s) / s, 0.0, viewSize().width());
    const double y = std::clamp(std::round(local.y() * s) / s, 0.0, viewSize().height());
    return {x, y};
}

bool OverlayView::crosshairWanted(const std::optional<QRectF> &selHere) const
{
    if (selHere || m_session.model().mode() != OverlayModel::Mode::area || m_drag || !m_mouseInside)
        return false;
    switch (m_prefs.overlay().crosshair()) {
    case Crosshair::enabled:
        return true;
    case Crosshair::holdControl:
        // Control maps to the Super key here.
        return m_held.testFlag(Qt::MetaModifier);
    case Crosshair::disabled:
        return false;
    }
    return false;
}

bool OverlayView::loupeWanted(const std::optional<QRectF> &selHere) const
{
    return m_session.model().mode() == OverlayModel::Mode::area && m_mouseInside &&
           m_prefs.overlay().showMagnifier() && m_prefs.overlay().crosshair() != Crosshair::disabled &&
           !(selHere && !m_drag) && !m_plain.isNull();
}

OverlayView::Scene OverlayView::compose()
{
    Scene scene;
    const OverlayModel &model = m_session.model();
    scene.mode = model.mode();
    const bool area = scene.mode == OverlayModel::Mode::area;
    const std::optional<QRectF> selHere = selectionHere();
    if (area)
        scene.selection = selHere;
    if (crosshairWanted(selHere)) {
        scene.crosshair = m_mouse;
        scene.lineWidth = OverlayLayout::crosshairThickness(m_display.scale);
    }
    if (area && selHere) {
        scene.outline = true;
        scene.handles = !m_drag && (model.allInOne() || m_touchSelection);
        scene.handleSide = m_touchMode ? 16 : 10;
    }
    m_loupe.setHidden(!loupeWanted(selHere));
    if (!m_loupe.isHidden()) {
        m_loupe.update(m_plain, m_mouse, m_display.scale);
        scene.loupe = OverlayLayout::loupeOrigin(m_mouse, viewSize(), safeTop(), m_touchMode);
        scene.loupePlate = m_loupe.plateText();
    }
    // The size label: the selection's size, else the pointer's position.
    if (area && (selHere || m_mouseInside)) {
        scene.labelText = OverlayLayout::sizeLabelText(selHere, m_mouse);
        const double W = std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(scene.labelText)) + 16;
        const QPointF origin = OverlayLayout::sizeLabelOrigin(W, selHere, bool(m_drag), m_mouse, scene.loupe,
                                                              viewSize(), safeTop());
        scene.label = QRectF(origin, QSizeF(W, OverlayLayout::labelHeight));
    }
    updateActionBar(area ? selHere : std::nullopt);
    updatePickedMarks(scene);
    updateWindowHighlight(scene);
    updateWindowBar(scene);
    updateHintVisibility();
    return scene;
}

void OverlayView::refresh()
{
    if (isFinished())
        return;
    // Composing decides which window is highlighted, so it comes first.
    Scene scene = compose();
    showScene(std::move(scene), {m_lastHighlightID, m_touchMode || m_snapHighlight});
}

// ---- bars and window pieces

void OverlayView::updateActionBar(const std::optional<QRectF> &rect)
{
    const OverlayModel &model = m_session.model();
    const bool wanted = (model.allInOne() || m_touchSelection) && rect && !m_drag;
    if (!wanted) {
        if (m_actionBar)
            m_actionBar->hide();
        return;
    }
    if (m_actionBar &&
        (m_actionBar->isLarge() != m_touchMode || !(m_actionBar->intent() == m_session.defaultIntent()))) {
        disposeLater(m_actionBar);
    }
    if (!m_actionBar) {
        m_actionBar = new OverlayActionBar(m_touchMode, &m_session, this);
        wireBar(m_actionBar,
                [this](std::optional<OverlayIntent> intent) { m_session.confirmSelection(intent); });
        m_actionBar->adjustSize();
    }
    m_actionBar->move(
        OverlayLayout::actionBarOrigin(*rect, m_actionBar->size(), viewSize(), safeTop()).toPoint());
    m_actionBar->show();
    m_actionBar->raise();
}

void OverlayView::wireBar(OverlayActionBar *bar, const std::function<void(std::optional<OverlayIntent>)> &act)
{
    using Kind = OverlayIntent::Kind;
    connect(bar, &OverlayActionBar::capture, this, [act] { act(std::nullopt); });
    connect(bar, &OverlayActionBar::copy, this, [act] { act(OverlayIntent::of(Kind::copy)); });
    connect(bar, &OverlayActionBar::annotate, this, [act] { act(OverlayIntent::of(Kind::annotate)); });
    connect(bar, &OverlayActionBar::askClaude, this, [act] { act(OverlayIntent::of(Kind::askClaude)); });
    connect(bar, &OverlayActionBar::cancel, this, [this] { m_session.finish(OverlayOutcome::cancelled()); });
}

void OverlayView::updatePickedMarks(Scene &scene)
{
    const OverlayModel &model = m_session.model();
    if (model.mode() != OverlayModel::Mode::window)
        return;
    const QRectF bounds(QPointF(0, 0), viewSize());
    int number = 0;
    for (const CapturableWindow &window : model.pickedWindows()) {
        ++number;
        const QRectF local = localRect(window);
        if (local.intersects(bounds))
            scene.marks.append(Mark{local, m_session.cornerRadius(window), number, window.windowID});
    }
}

void OverlayView::updateWindowHighlight(Scene &scene)
{
    OverlayModel &model = m_session.model();
    if (model.mode() != OverlayModel::Mode::window) {
        hideAppChip();
        return;
    }
    std::optional<CapturableWindow> hovered;
    if (m_mouseInside)
        hovered = m_session.windowAt(m_display.frame.topLeft() + m_mouse);
    const std::optional<CapturableWindow> target = m_touchMode && !m_fingerDown && m_pick ? m_pick : hovered;
    if (target || m_mouseInside) {
        const bool same =
            target && model.hoveredWindow() && model.hoveredWindow()->windowID == target->windowID;
        if (!same && (target || model.hoveredWindow()))
            model.setHoveredWindow(target);
    }
    if (!target) {
        m_lastHighlightID.reset();
        hideAppChip();
        return;
    }
    const QRectF local = localRect(*target);
    scene.highlight = local;
    scene.highlightRadius = m_session.cornerRadius(*target);
    if (m_lastHighlightID != target->windowID) {
        m_lastHighlightID = target->windowID;
        showAppChip(*target, local);
    }
}

void OverlayView::updateWindowBar(Scene &scene)
{
    const bool applies =
        m_touchMode && scene.mode == OverlayModel::Mode::window && m_pick && m_lastHighlightID;
    const bool onPick = applies && *m_lastHighlightID == m_pick->windowID;
    scene.confirm = onPick;
    if (!onPick) {
        if (m_windowBar)
            m_windowBar->hide();
        return;
    }
    const QRectF local = localRect(*m_pick);
    if (!QRectF(QPointF(0, 0), viewSize()).contains(local.center())) {
        if (m_windowBar)
            m_windowBar->hide();
        return;
    }
    if (!m_windowBar) {
        m_windowBar = new OverlayActionBar(true, &m_session, this);
        wireBar(m_windowBar, [this](std::optional<OverlayIntent> intent) { capturePick(intent); });
        m_windowBar->adjustSize();
    }
    QRectF placed = local;
    placed.setBottom(std::min(local.bottom(), viewSize().height()));
    m_windowBar->move(
        OverlayLayout::actionBarOrigin(placed, m_windowBar->size(), viewSize(), safeTop()).toPoint());
    m_windowBar->show();
    m_windowBar->raise();
}

void OverlayView::capturePick(std::optional<OverlayIntent> intent)
{
    if (!m_pick)
        return;
    // The bar's buttons take the shadow setting as it is, without the Alt inversion of a click.
    m_session.finish(OverlayOutcome{OverlayOutcome::Window{
        *m_pick, m_prefs.backgrounds().captureWindowShadow(), intent.value_or(m_session.defaultIntent())}});
}

void OverlayView::updateHintVisibility()
{
    if (!m_hint)
        return;
    if (m_actionBar && !m_actionBar->isHidden())
        m_hint->hide();
    else
        m_hint->setVisible(!(m_windowBar && !m_windowBar->isHidden()));
}

void OverlayView::showAppChip(const CapturableWindow &window, const QRectF &local)
{
    if (!m_appChip)
        m_appChip = new AppChip(this);
    m_appChip->show(window.icon, window.appName, window.title);
    m_appChip->move(
        OverlayLayout::appChipOrigin(local, m_appChip->size(), viewSize().width(), safeTop()).toPoint());
    m_appChip->raise();
}

void OverlayView::hideAppChip()
{
    if (m_appChip)
        m_appChip->hide();
}

// ---- input

void OverlayView::setTouchMode(bool on)
{
    if (m_touchMode == on)
        return;
    m_touchMode = on;
    if (!on) {
        m_confirmPick = false;
        if (m_pick) {
            m_pick.reset();
            refresh();
        }
    }
    if (m_hint && !m_session.model().allInOne()) {
        removeHint();
        installHint();
    }
}

void OverlayView::updateCursor()
{
    const OverlayModel &model = m_session.model();
    if (model.mode() == OverlayModel::Mode::window) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    const std::optional<QRectF> selHere = selectionHere();
    const bool adjustable = model.allInOne() || m_touchSelection;
    if (selHere && adjustable && !OverlayLayout::handleAt(m_mouse, *selHere, m_touchMode) &&
        selHere->contains(m_mouse))
        setCursor(Qt::OpenHandCursor);
    else
        setCursor(Qt::CrossCursor);
}

void OverlayView::pointerMoved(QPointF global, double)
{
    if (isFinished())
        return;
    if (!m_touch.stickyTouch() && m_prefs.overlay().touchControls() != TouchControls::always) {
        for (OverlayView *view : m_session.views())
            view->setTouchMode(false);
    }
    if (m_touchMode)
        return;
    for (OverlayView *view : m_session.views()) {
        if (view != this && view->m_mouseInside) {
            view->m_mouseInside = false;
            view->refresh();
        }
    }
    const bool entering = !m_mouseInside;
    const QPointF p = alignedPoint(global);
    // A jump of the pointer takes the highlight along at once instead of springing it across the screen.
    m_snapHighlight = entering || QLineF(m_mouse, p).length() > 60;
    m_mouse = p;
    m_mouseInside = true;
    if (entering)
        claimHint();
    updateCursor();
    refresh();
    m_snapHighlight = false;
}

void OverlayView::pressed(QPointF global, Qt::KeyboardModifiers modifiers, double timestamp, int)
{
    if (isFinished())
        return;
    m_mouse = alignedPoint(global);
    setTouchMode(m_touch.isTouchEvent(TouchInput::EventKind::leftMouseDown, timestamp,
                                      m_prefs.overlay().touchControls()));
    OverlayModel &model = m_session.model();
    if (model.mode() == OverlayModel::Mode::area) {
        if (m_touchMode)
            m_mouseInside = true;
        const std::optional<QRectF> selHere = selectionHere();
        const bool adjustable = model.allInOne() || m_touchSelection;
        m_drag = SelectionDrag::create(m_mouse);
        if (selHere) {
            if (const std::optional<int> handle = OverlayLayout::handleAt(m_mouse, *selHere, m_touchMode))
                m_drag = SelectionDrag::resize(*handle, *selHere);
            else if (selHere->contains(m_mouse) && adjustable)
                m_drag = SelectionDrag::move(m_mouse - selHere->topLeft());
        }
        model.setInteracting(true);
        m_shiftRatio.reset();
        refresh();
        return;
    }
    if (m_touchMode) {
        m_mouseInside = true;
        m_fingerDown = true;
        refresh();
        m_confirmPick = m_pick && m_lastHighlightID == m_pick->windowID;
        return;
    }
    const std::optional<CapturableWindow> hovered = model.hoveredWindow();
    if (!hovered)
        return;
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        m_session.togglePick(*hovered);
        return;
    }
    // A window is captured on the press, not the release.
    finishWithWindow(*hovered, modifiers.testFlag(Qt::AltModifier));
}

void OverlayView::dragged(QPointF global, Qt::KeyboardModifiers modifiers)
{
    if (isFinished())
        return;
    m_mouse = alignedPoint(global);
    if (m_session.model().mode() == OverlayModel::Mode::window && m_touchMode) {
        refresh();
        if (m_confirmPick)
            m_confirmPick = m_pick && m_lastHighlightID == m_pick->windowID;
        return;
    }
    applyDrag(modifiers);
}

void OverlayView::applyDrag(Qt::KeyboardModifiers modifiers)
{
    if (!m_drag)
        return;
    OverlayModel &model = m_session.model();
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Shift pressed in the middle of a resize keeps the shape the selection had at the press, not the one
    // the drag has made of it so far.
    if (shift && !m_shiftRatio && m_drag->kind() == SelectionDrag::Kind::resize &&
        m_drag->atPress().height() > 0)
        m_shiftRatio = m_drag->atPress().width() / m_drag->atPress().height();
    SelectionDrag::Input input;
    input.mouse = m_mouse;
    input.shift = shift;
    input.alt = modifiers.testFlag(Qt::AltModifier);
    input.ratio = model.effectiveRatio();
    input.shiftRatio = m_shiftRatio;
    input.selection = selectionHere();
    input.view = viewSize();
    input.scale = m_display.scale;
    const std::optional<QRectF> rect = m_drag->apply(input);
    if (!rect)
        return;
    model.setSelection(OverlayModel::Selection{m_display.id, *rect});
    m_session.refreshViews();
}

void OverlayView::released(QPointF global, Qt::KeyboardModifiers modifiers, int clickCount)
{
    if (isFinished())
        return;
    m_mouse = alignedPoint(global);
    OverlayModel &model = m_session.model();
    if (model.mode() == OverlayModel::Mode::window && m_touchMode) {
        refresh();
        m_fingerDown = false;
        if (m_confirmPick && m_pick && m_lastHighlightID == m_pick->windowID) {
            finishWithWindow(*m_pick, modifiers.testFlag(Qt::AltModifier));
            return;
        }
        m_pick = m_session.windowAt(m_display.frame.topLeft() + m_mouse);
        for (OverlayView *view : m_session.views()) {
            if (view != this && view->m_pick) {
                view->m_pick.reset();
                view->refresh();
            }
        }
        m_confirmPick = false;
        refresh();
        return;
    }
    const std::optional<SelectionDrag::Kind> kind = m_drag ? std::optional(m_drag->kind()) : std::nullopt;
    m_drag.reset();
    model.setInteracting(false);
    const bool singleTap = m_touchMode && clickCount < 2;
    if (m_touchMode)
        m_mouseInside = false;
    const std::optional<QRectF> selHere = selectionHere();
    if (kind == SelectionDrag::Kind::create) {
        if (selHere && selHere->width() >= 3 && selHere->height() >= 3) {
            m_touchSelection =
                (m_touchMode || m_session.defaultIntent().kind == OverlayIntent::Kind::standard) &&
                !model.allInOne();
            if (model.allInOne() || m_touchSelection)
                m_session.refreshViews();
            else
                m_session.confirmSelection();
            return;
        }
        // A click rather than a drag: the window under it, if any.
        model.setSelection(std::nullopt);
        if (!singleTap && !model.allInOne()) {
            if (const std::optional<CapturableWindow> window =
                    m_session.windowAt(m_display.frame.topLeft() + m_mouse)) {
                finishWithWindow(*window, modifiers.testFlag(Qt::AltModifier));
                return;
            }
        }
        m_session.refreshViews();
        return;
    }
    if (!selHere) {
        refresh();
        return;
    }
    if (model.allInOne() || m_touchSelection)
        m_session.refreshViews();
    else
        m_session.confirmSelection();
}

void OverlayView::modifiersChanged(Qt::KeyboardModifiers held)
{
    if (isFinished())
        return;
    held &= heldMask;
    const Qt::KeyboardModifiers before = m_held;
    if (held != m_held) {
        m_held = held;
        rebuildHint();
    }
    if (!m_drag) {
        refresh();
        return;
    }
    const bool shiftNow = held.testFlag(Qt::ShiftModifier);
    if (before.testFlag(Qt::ShiftModifier) && !shiftNow)
        m_shiftRatio.reset();
    const std::optional<QRectF> selHere = selectionHere();
    if (shiftNow && !m_shiftRatio && m_drag->kind() == SelectionDrag::Kind::create && selHere &&
        selHere->height() > 0)
        m_shiftRatio = std::max(selHere->width() / selHere->height(), 0.01);
    applyDrag(held);
}

bool OverlayView::keyPressed(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    if (isFinished())
        return true;
    OverlayModel &model = m_session.model();
    const bool window = model.mode() == OverlayModel::Mode::window;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (window && !model.pickedWindows().isEmpty())
            m_session.capturePickedWindows(modifiers.testFlag(Qt::AltModifier));
        else if (window && model.hoveredWindow())
            finishWithWindow(*model.hoveredWindow(), modifiers.testFlag(Qt::AltModifier));
        else if (model.selection())
            m_session.confirmSelection();
        return true;
    case Qt::Key_Space:
        m_session.setMode(window ? OverlayModel::Mode::area : OverlayModel::Mode::window);
        return true;
    case Qt::Key_Escape:
        m_session.finish(OverlayOutcome::cancelled());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const std::optional<QRectF> selHere = selectionHere();
        if (!selHere)
            return true;
        const double step = modifiers.testFlag(Qt::ShiftModifier) ? 10 : 1;
        const QPointF delta = key == Qt::Key_Left    ? QPointF(-step, 0)
                              : key == Qt::Key_Right ? QPointF(step, 0)
                              : key == Qt::Key_Up    ? QPointF(0, -step)
                                                     : QPointF(0, step);
        model.setSelection(
            OverlayModel::Selection{m_display.id, SelectionDrag::nudged(*selHere, delta, viewSize())});
        m_session.refreshViews();
        return true;
    }
    default:
        break;
    }
    // C whatever the modifiers: the key, not its text (Ctrl+C has none).
    if ((key == Qt::Key_C || text.toLower() == QStringLiteral("c")) && m_loupe.copyColor()) {
        refresh();
        return true;
    }
    return false;
}

void OverlayView::finishWithWindow(const CapturableWindow &window, bool altHeld)
{
    const bool shadow = m_prefs.backgrounds().captureWindowShadow() != altHeld;
    m_session.finish(OverlayOutcome{OverlayOutcome::Window{window, shadow, m_session.defaultIntent()}});
}

void OverlayView::wheelEvent(QWheelEvent *event)
{
    // Scrolling ends here and reaches nothing below.
    event->accept();
}

} // namespace quillo
