// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayView.h"

#include "core/Preferences.h"
#include "overlay/AppChip.h"
#include "overlay/BackdropPixels.h"
#include "overlay/HintStrip.h"
#include "overlay/OverlayActionBar.h"
#include "overlay/OverlayLayout.h"
#include "overlay/OverlaySession.h"
#include "ui/ReduceMotion.h"
#include "ui/Theme.h"
#include "ui/TouchInput.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

QList<OverlayView *> &liveViews()
{
    static QList<OverlayView *> views;
    return views;
}

constexpr Qt::KeyboardModifiers heldMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor lineColour()
{
    return withAlpha(Theme::accent(), 0.55);
}

QColor plateColour()
{
    return QColor(16, 14, 22, int(std::round(0.86 * 255)));
}

QFont labelFont()
{
    return Theme::monoSmallFont();
}

constexpr int frameMs = 16;

double monotonicSeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

// A window's highlight or mark with room for its border and antialiasing.
QRect windowBox(const QRectF &rect)
{
    return rect.adjusted(-4, -4, 4, 4).toAlignedRect();
}

// The loupe with room for its shadow.
QRect loupeBox(QPointF origin)
{
    constexpr double shadow = 32;
    return QRectF(origin, OverlayLayout::loupeSize)
        .adjusted(-shadow, -shadow, shadow, shadow)
        .toAlignedRect();
}

} // namespace

OverlayView::OverlayView(const DisplayInfo &display, OverlaySession &session, Preferences &prefs,
                         TouchInput &touch, bool translucent, QWidget *parent)
    : QWidget(parent), m_display(display), m_session(session), m_prefs(prefs), m_touch(touch),
      m_translucent(translucent), m_clock(monotonicSeconds), m_motion(ReduceMotion::isOn())
{
    m_frames.setInterval(frameMs);
    connect(&m_frames, &QTimer::timeout, this, &OverlayView::advanceFrame);
    liveViews().append(this);
    setAttribute(Qt::WA_OpaquePaintEvent, !translucent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(display.frame.size().toSize());
    m_loupe.configure(display.scale);
    setCursor(Qt::CrossCursor);
}

OverlayView::~OverlayView()
{
    liveViews().removeOne(this);
}

QList<OverlayView *> OverlayView::views()
{
    return liveViews();
}

OverlayView *OverlayView::viewAt(QPointF global)
{
    for (OverlayView *view : liveViews()) {
        if (view->m_display.frame.contains(global))
            return view;
    }
    return nullptr;
}

bool OverlayView::isFinished() const
{
    return m_session.isFinished();
}

// ---- surface calls

void OverlayView::prepare()
{
    const QPointF global = QCursor::pos();
    m_touch.reset(global);
    m_mouse = alignedPoint(global);
    m_mouseInside = m_display.frame.contains(global);
    if (!m_session.model().allInOne())
        resetHint();
    refresh();
}

void OverlayView::stillChanged()
{
    const std::optional<QImage> still = m_session.still(m_display.id);
    if (still && !still->isNull()) {
        // Kept as it came when it can be copied to the screen as it is (no second full-size buffer); the
        // dim is blended at paint time, only where something changed.
        const QImage::Format format = still->format();
        m_plain = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
                      ? *still
                      : still->convertToFormat(QImage::Format_RGB32);
        m_plain.setDevicePixelRatio(m_display.scale);
    }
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
    for (OverlayView *view : liveViews()) {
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
    dispose(m_actionBar);
    dispose(m_windowBar);
}

void OverlayView::dispose(QWidget *piece)
{
    // Later, not now: the session usually finishes from inside one of this piece's own button clicks.
    if (!piece)
        return;
    piece->hide();
    piece->deleteLater();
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
    dispose(m_hint);
    m_hint = nullptr;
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
    Scene scene = compose();
    const double t = now();
    m_motion.moveLoupe(scene.loupe, t);
    m_motion.setHandlesShown(scene.handles, t);
    followWindows(scene, t);
    const QRegion moved = advance();
    if (scene == m_scene) {
        m_lastDirty = moved;
        update(moved);
        return;
    }
    m_lastDirty = regionOf(m_scene) | regionOf(scene) | moved;
    m_scene = std::move(scene);
    update(m_lastDirty);
}

void OverlayView::setClock(std::function<double()> clock)
{
    m_clock = std::move(clock);
}

QRegion OverlayView::advance()
{
    const double t = now();
    QRegion region;
    const std::optional<QPointF> loupe = m_motion.loupeAt(t);
    if (loupe != m_drawn.loupe) {
        if (m_drawn.loupe)
            region |= loupeBox(*m_drawn.loupe);
        if (loupe)
            region |= loupeBox(*loupe);
        m_drawn.loupe = loupe;
    }
    for (int i = 0; i < OverlayMotion::handleCount; ++i) {
        const double scale = m_motion.handleScale(i, t);
        if (scale != m_drawn.handleScales[i] && m_scene.selection) {
            const QPointF point = OverlayLayout::handlePoints(*m_scene.selection).at(i);
            const double reach = m_scene.handleSide; // the handle at its largest overshoot, with its shadow
            region |= QRectF(point - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
        }
        m_drawn.handleScales[i] = scale;
    }
    region |= advanceWindows(t);
    if (m_motion.running(t)) {
        if (!m_frames.isActive())
            m_frames.start();
    } else {
        m_frames.stop();
    }
    return region;
}

void OverlayView::followWindows(const Scene &scene, double now)
{
    WindowHighlightMotion &motion = m_motion.windows();
    if (scene.highlight && m_lastHighlightID)
        motion.target(*m_lastHighlightID, {*scene.highlight, scene.highlightRadius},
                      m_touchMode || m_snapHighlight, now);
    else
        motion.clear(scene.mode == OverlayModel::Mode::window, now);
    motion.setConfirm(scene.confirm, now);
    QList<WindowHandle> marked;
    for (const Mark &mark : scene.marks)
        marked.append(mark.window);
    motion.setMarks(marked, now);
}

QRegion OverlayView::advanceWindows(double now)
{
    const WindowHighlightMotion &motion = m_motion.windows();
    QRegion region;
    const std::optional<WindowHighlightMotion::Frame> highlight = motion.at(now);
    if (highlight != m_drawn.highlight) {
        if (m_drawn.highlight && highlight && highlight->opacity == m_drawn.highlight->opacity) {
            region |= highlightMoved(m_drawn.highlight->shape, highlight->shape);
        } else {
            // It appears, fades or goes: all of it changes.
            if (m_drawn.highlight)
                region |= windowBox(m_drawn.highlight->shape.rect);
            if (highlight)
                region |= windowBox(highlight->shape.rect);
        }
        m_drawn.highlight = highlight;
    }
    for (const Mark &mark : std::as_const(m_scene.marks)) {
        if (motion.markOpacity(mark.window, m_drawn.time) != motion.markOpacity(mark.window, now))
            region |= windowBox(mark.rect);
    }
    m_drawn.time = now;
    return region;
}

QRegion OverlayView::highlightMoved(const WindowHighlightMotion::Shape &from,
                                    const WindowHighlightMotion::Shape &to)
{
    // Where both shapes lie the fill stays as it was: only what the highlight leaves or enters changes, and
    // the band along each edge that holds the border and the rounded corners. A spring across a large window
    // then repaints a small part of it each frame.
    const double band = std::max({from.radius, to.radius, 0.0}) * 1.28 + 8;
    const auto edges = [band](const QRectF &rect) {
        const QRectF inside = rect.adjusted(band, band, -band, -band);
        if (inside.isEmpty())
            return QRegion(windowBox(rect));
        const QPoint topLeft(int(std::ceil(inside.left())), int(std::ceil(inside.top())));
        const QPoint bottomRight(int(std::floor(inside.right())) - 1, int(std::floor(inside.bottom())) - 1);
        return QRegion(windowBox(rect)) - QRegion(QRect(topLeft, bottomRight));
    };
    return (QRegion(windowBox(from.rect)) ^ QRegion(windowBox(to.rect))) | edges(from.rect) | edges(to.rect);
}

double OverlayView::drawnMarkOpacity(WindowHandle window) const
{
    return m_motion.windows().markOpacity(window, m_drawn.time);
}

void OverlayView::advanceFrame()
{
    if (isFinished()) {
        m_frames.stop();
        return;
    }
    update(advance());
}

QRegion OverlayView::regionOf(const Scene &scene) const
{
    QRegion region;
    const auto add = [&](const QRectF &rect, double margin) {
        region |= rect.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    };
    if (scene.selection)
        add(*scene.selection, scene.handleSide / 2 + 3);
    if (scene.crosshair) {
        add(QRectF(0, scene.crosshair->y(), viewSize().width(), scene.lineWidth), 1);
        add(QRectF(scene.crosshair->x(), 0, scene.lineWidth, viewSize().height()), 1);
    }
    if (scene.loupe)
        region |= loupeBox(*scene.loupe);
    if (scene.label)
        add(*scene.label, 1);
    if (scene.highlight)
        add(*scene.highlight, 4);
    for (const Mark &mark : scene.marks)
        add(mark.rect, 4);
    return region;
}

QPainterPath OverlayView::holes(const Scene &scene) const
{
    QPainterPath path;
    if (scene.highlight) {
        const double r =
            std::min({scene.highlightRadius, scene.highlight->width() / 2, scene.highlight->height() / 2});
        path = OverlayLayout::continuousRoundedRect(*scene.highlight, r);
    }
    // Overlapping windows are merged first, so their overlap is not dimmed twice.
    for (const Mark &mark : scene.marks) {
        const double r = std::min({mark.radius, mark.rect.width() / 2, mark.rect.height() / 2});
        path = path.united(OverlayLayout::continuousRoundedRect(mark.rect, r));
    }
    return path;
}

// ---- painting

void OverlayView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // One rectangle at a time: a clip of a few plain rectangles keeps the raster engine on its fast paths,
    // where one clip region spanning the crosshair's full-length lines makes it walk the whole display.
    for (const QRect &rect : event->region()) {
        for (const QRect &band : OverlayLayout::paintBands(rect, m_display.scale))
            paintRect(painter, band);
    }
}

void OverlayView::paintRect(QPainter &painter, const QRect &rect)
{
    painter.setClipRect(rect);
    paintBackdrop(painter, rect, m_scene);
    painter.setRenderHint(QPainter::Antialiasing);
    paintWindows(painter, m_scene);
    if (m_scene.crosshair) {
        const double t = m_scene.lineWidth;
        const QRectF across(0, m_scene.crosshair->y(), width(), t);
        const QRectF down(m_scene.crosshair->x(), 0, t, height());
        // Lines on whole device pixels are written straight, as QPainter would draw them without
        // antialiasing but without its walk down the display row by row.
        const QColor colour = lineColour();
        for (const QRectF &line : {across, down}) {
            const QRectF inside = line & QRectF(rect);
            if (inside.isEmpty() || BackdropPixels::fill(painter, inside, colour))
                continue;
            // On whole device pixels (a grab's painter, say) antialiasing would change nothing but cost.
            painter.setRenderHint(QPainter::Antialiasing, !BackdropPixels::devicePixels(painter, line));
            painter.fillRect(line, colour);
        }
        painter.setRenderHint(QPainter::Antialiasing);
    }
    paintSelection(painter, m_scene);
    // Text is shaped before the clip culls it: only where the plate is.
    if (m_scene.label && rect.intersects(m_scene.label->toAlignedRect()))
        paintLabel(painter, m_scene);
    if (m_drawn.loupe && rect.intersects(loupeBox(*m_drawn.loupe)))
        m_loupe.paint(painter, *m_drawn.loupe);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void OverlayView::paintBackdrop(QPainter &painter, const QRect &rect, const Scene &scene)
{
    const bool holed = scene.selection || scene.highlight || !scene.marks.isEmpty();
    if (!m_translucent && !holed && BackdropPixels::copyDimmed(painter, rect, m_plain, Theme::dim()))
        return;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!m_translucent && !m_plain.isNull()) {
        const double s = m_display.scale;
        painter.drawImage(QRectF(rect), m_plain,
                          QRectF(rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s));
    } else {
        painter.fillRect(rect, m_translucent ? QColor(Qt::transparent) : QColor(Qt::black));
    }
    painter.setCompositionMode(m_translucent ? QPainter::CompositionMode_Source
                                             : QPainter::CompositionMode_SourceOver);
    // The dim everywhere but in the holes: the selection, or the highlighted and picked windows.
    if (holed) {
        QPainterPath dim;
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(rect);
        if (scene.selection)
            dim.addRect(*scene.selection);
        else
            dim.addPath(holes(scene));
        painter.fillPath(dim, Theme::dim());
    } else {
        painter.fillRect(rect, Theme::dim());
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void OverlayView::paintSelection(QPainter &painter, const Scene &scene) const
{
    if (!scene.selection || !scene.outline)
        return;
    const QRectF rect = *scene.selection;
    painter.setPen(QPen(Theme::accent(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(-0.75, -0.75, 0.75, 0.75));
    if (!scene.handles)
        return;
    const auto points = OverlayLayout::handlePoints(rect);
    for (int i = 0; i < int(points.size()); ++i) {
        const QPointF point = points.at(i);
        const double s = scene.handleSide * m_drawn.handleScales.at(i);
        const QRectF handle(point.x() - s / 2, point.y() - s / 2, s, s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.3 * 255)));
        painter.drawEllipse(handle.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Theme::accent(), 1.5));
        painter.drawEllipse(handle.adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

void OverlayView::paintWindows(QPainter &painter, const Scene &scene) const
{
    const QColor accent = Theme::accent();
    for (const Mark &mark : scene.marks) {
        painter.setOpacity(drawnMarkOpacity(mark.window));
        const double r = std::min({mark.radius, mark.rect.width() / 2, mark.rect.height() / 2});
        painter.setPen(QPen(accent, 3));
        painter.setBrush(withAlpha(accent, 0.16));
        painter.drawPath(OverlayLayout::continuousRoundedRect(mark.rect.adjusted(1.5, 1.5, -1.5, -1.5), r));
        const QPointF centre =
            mark.rect.topLeft() + OverlayLayout::badgeCentre(mark.rect.width(), mark.radius);
        const QRectF badge(centre.x() - 12, centre.y() - 12, 24, 24);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(accent);
        painter.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
        painter.setPen(Qt::white);
        painter.setFont(Theme::systemFont(12, QFont::Bold));
        painter.drawText(badge, Qt::AlignCenter, QString::number(mark.number));
    }
    if (m_drawn.highlight) {
        const QRectF rect = m_drawn.highlight->shape.rect;
        const double width = scene.confirm ? 5 : 1.5;
        const double r = std::min({m_drawn.highlight->shape.radius, rect.width() / 2, rect.height() / 2});
        painter.setOpacity(m_drawn.highlight->opacity);
        painter.setPen(QPen(accent, width));
        painter.setBrush(withAlpha(accent, scene.confirm ? 0.22 : 0.18));
        const double in = width / 2;
        painter.drawPath(OverlayLayout::continuousRoundedRect(rect.adjusted(in, in, -in, -in), r));
    }
    painter.setOpacity(1);
}

void OverlayView::paintLabel(QPainter &painter, const Scene &scene) const
{
    if (!scene.label)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(plateColour());
    painter.drawRoundedRect(*scene.label, 7, 7);
    painter.setPen(Qt::white);
    painter.setFont(labelFont());
    painter.drawText(scene.label->adjusted(0, 3, 0, -3), Qt::AlignCenter, scene.labelText);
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
    if (m_actionBar && m_actionBar->isLarge() != m_touchMode) {
        dispose(m_actionBar);
        m_actionBar = nullptr;
    }
    if (!m_actionBar) {
        m_actionBar = new OverlayActionBar(m_touchMode, intentAvailable(), this);
        wireBar(m_actionBar,
                [this](std::optional<OverlayIntent> intent) { m_session.confirmSelection(intent); });
        m_actionBar->adjustSize();
    }
    m_actionBar->move(
        OverlayLayout::actionBarOrigin(*rect, m_actionBar->size(), viewSize(), safeTop()).toPoint());
    m_actionBar->show();
    m_actionBar->raise();
}

std::function<bool(OverlayIntent)> OverlayView::intentAvailable() const
{
    return [session = &m_session](OverlayIntent intent) { return session->intentAvailable(intent); };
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
        m_windowBar = new OverlayActionBar(true, intentAvailable(), this);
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
        for (OverlayView *view : liveViews())
            view->setTouchMode(false);
    }
    if (m_touchMode)
        return;
    for (OverlayView *view : liveViews()) {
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
    if (shift && !m_shiftRatio && m_drag->kind() == SelectionDrag::Kind::resize) {
        const std::optional<QRectF> selHere = selectionHere();
        if (selHere && selHere->height() > 0)
            m_shiftRatio = selHere->width() / selHere->height();
    }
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
        for (OverlayView *view : liveViews()) {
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

bool OverlayView::event(QEvent *event)
{
    // The overlay looks the same active or not: QWidget would repaint the whole display when the window is
    // activated, as it is in a session's first frame. The pieces above it still hear of it.
    if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
        return QWidget::event(event);
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->isVisible() && !widget->isWindow())
            QCoreApplication::sendEvent(widget, event);
    }
    return true;
}

// The overlay draws no focus mark: QWidget's own handlers would repaint the whole display on every change of
// focus, the first frame's activation and the session's end among them.
void OverlayView::focusInEvent(QFocusEvent *event)
{
    event->accept();
}

void OverlayView::focusOutEvent(QFocusEvent *event)
{
    event->accept();
}

void OverlayView::wheelEvent(QWheelEvent *event)
{
    // Scrolling ends here and reaches nothing below.
    event->accept();
}

} // namespace quillo
