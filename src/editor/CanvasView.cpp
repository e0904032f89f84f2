// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasView.h"

#include "annotation/AnnotationGeometry.h"
#include "annotation/AnnotationRenderer.h"
#include "annotation/EdgeFinder.h"
#include "annotation/EditorDocument.h"
#include "annotation/RenderContext.h"
#include "backgrounds/Composer.h"
#include "backgrounds/CompositionPainter.h"
#include "capture/ScreenCatalog.h"
#include "editor/CanvasDecorations.h"
#include "editor/CanvasScrollView.h"
#include "editor/EditorUI.h"
#include "ui/ReduceMotion.h"
#include "ui/TouchInput.h"

#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

namespace quillo {

namespace {

constexpr double handleTolerance = 8;
constexpr double touchHandleTolerance = 22;
constexpr double pointTolerance = 9;
constexpr double touchPointTolerance = 23;
constexpr double cropCornerTolerance = 14;
constexpr double touchCropCornerTolerance = 22;
constexpr double selectTolerance = 4;

// The one edge finder of the process: it keeps the last image's bitmap between pointer moves.
EdgeFinder &edgeFinder()
{
    static EdgeFinder finder;
    return finder;
}

std::array<QPointF, 4> cropCorners(const QRectF &r)
{
    return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
}

} // namespace

CanvasView::CanvasView(EditorDocument &document, EditorUI &ui, Composer &composer, TouchInput &touch,
                       QWidget *parent)
    : QWidget(parent), m_document(document), m_ui(ui), m_composer(composer), m_touch(touch),
      m_layoutTimer(new QTimer(this))
{
    m_layoutInfo = m_composer.makeCompositionLayout(m_document);
    resize(m_layoutInfo.canvas.toSize());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_layoutTimer->setInterval(1000 / 120);
    m_layoutTimer->setTimerType(Qt::PreciseTimer);
    connect(m_layoutTimer, &QTimer::timeout, this, &CanvasView::animationTick);
    for (auto signal :
         {&EditorDocument::revisionChanged, &EditorDocument::selectionChanged, &EditorDocument::toolChanged})
        connect(&m_document, signal, this, &CanvasView::scheduleReaction);
    connect(&m_ui, &EditorUI::cropChanged, this, &CanvasView::scheduleReaction);
    connect(&m_document, &EditorDocument::transformed, this, [this](EditorDocument::TransformKind kind) {
        // Behind the reaction to the same edit, so the turn plays over the new size.
        QMetaObject::invokeMethod(
            this, [this, kind] { startReorient(kind); }, Qt::QueuedConnection);
    });
}

CanvasView::~CanvasView() = default;

void CanvasView::setMagnification(double magnification)
{
    if (magnification == m_magnification || !(magnification > 0))
        return;
    m_magnification = magnification;
    resize(QSizeF(m_layoutInfo.canvas * m_magnification).toSize());
    update();
}

QPointF CanvasView::imagePoint(QPointF canvasPoint) const
{
    const EdgeInsets &e = m_document.state().expansion;
    return {canvasPoint.x() - m_layoutInfo.content.x() - e.left,
            canvasPoint.y() - m_layoutInfo.content.y() - e.top};
}

QPointF CanvasView::viewPoint(QPointF imagePoint) const
{
    const EdgeInsets &e = m_document.state().expansion;
    return {imagePoint.x() + m_layoutInfo.content.x() + e.left,
            imagePoint.y() + m_layoutInfo.content.y() + e.top};
}

void CanvasView::scheduleReaction()
{
    // Several changes in one turn of the event loop earn one reaction, after they are all stored.
    if (m_reactionPending)
        return;
    m_reactionPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reactionPending = false;
            layoutDidChange();
        },
        Qt::QueuedConnection);
}

void CanvasView::layoutDidChange()
{
    const CompositionLayout next = m_composer.makeCompositionLayout(m_document);
    if (next == m_layoutInfo) {
        m_layoutTimer->stop();
    } else if (!m_document.isLiveChanging() && !ReduceMotion::isOn() && window()->isVisible() &&
               next.enabled == m_layoutInfo.enabled) {
        // A change during an animation starts again from the layout shown now.
        startLayoutAnimation(m_layoutInfo, next);
    } else {
        applyLayout(next);
    }
    update();
    emit layoutReacted();
}

void CanvasView::applyLayout(const CompositionLayout &layout)
{
    m_layoutTimer->stop();
    setShownLayout(layout);
}

bool CanvasView::isAnimatingLayout() const
{
    return m_layoutTimer->isActive();
}

void CanvasView::setShownLayout(const CompositionLayout &layout)
{
    const bool resized = layout.canvas != m_layoutInfo.canvas;
    m_layoutInfo = layout;
    resize(QSizeF(m_layoutInfo.canvas * m_magnification).toSize());
    update();
    if (resized)
        emit canvasSizeChanged(m_layoutInfo.canvas);
}

void CanvasView::startLayoutAnimation(const CompositionLayout &from, const CompositionLayout &to)
{
    m_animationFrom = from;
    m_animationTo = to;
    m_animationClock.start();
    m_layoutTimer->start();
}

void CanvasView::animationTick()
{
    const double t = std::min(m_animationClock.nsecsElapsed() / 1e9 / layoutAnimationSeconds, 1.0);
    if (t >= 1) {
        applyLayout(m_animationTo);
        return;
    }
    const double e = 1 - std::pow(1 - t, 4);
    const CompositionLayout &a = m_animationFrom;
    const CompositionLayout &b = m_animationTo;
    CompositionLayout shown;
    shown.canvas = a.canvas + (b.canvas - a.canvas) * e;
    shown.content =
        QRectF(a.content.topLeft() + (b.content.topLeft() - a.content.topLeft()) * e, b.content.size());
    shown.enabled = b.enabled;
    setShownLayout(shown);
}

void CanvasView::startReorient(EditorDocument::TransformKind kind)
{
    if (m_reorient)
        m_reorient->stop();
    if (ReduceMotion::isOn())
        return;
    m_reorientKind = kind;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(reorientMs);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.8), QPointF(0.2, 1.0), QPointF(1, 1));
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_reorient = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool CanvasView::isReorienting() const
{
    return m_reorient && m_reorient->state() == QAbstractAnimation::Running;
}

QTransform CanvasView::reorientTransform() const
{
    if (!isReorienting())
        return {};
    // From the old orientation about the centre back to none, as the layer's transform would run.
    const double left = 1 - m_reorient->currentValue().toDouble();
    const QPointF c = QRectF(rect()).center();
    QTransform turn;
    switch (m_reorientKind) {
    case EditorDocument::TransformKind::rotateLeft:
        turn.rotate(-90 * left);
        break;
    case EditorDocument::TransformKind::rotateRight:
        turn.rotate(90 * left);
        break;
    case EditorDocument::TransformKind::flipH:
        turn.scale(1 - 2 * left, 1);
        break;
    case EditorDocument::TransformKind::flipV:
        turn.scale(1, 1 - 2 * left);
        break;
    }
    return QTransform::fromTranslate(-c.x(), -c.y()) * turn * QTransform::fromTranslate(c.x(), c.y());
}

void CanvasView::setDraft(const std::optional<Annotation> &draft)
{
    m_draft = draft;
    update();
}

void CanvasView::setTouchMode(bool on)
{
    if (m_touchMode == on)
        return;
    m_touchMode = on;
    update();
}

std::optional<quint32> CanvasView::displayId() const
{
    const QWidget *top = window();
    const QScreen *screen = top ? top->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    return ScreenCatalog::displayID(screen->name());
}

void CanvasView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setTransform(reorientTransform());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double deviceScale = devicePixelRatioF() * m_magnification;
    const std::optional<QPainterPath> clip = m_composer.separateOverlayClip(m_document, m_layoutInfo);
    if (clip && paintUnderlay(painter, deviceScale)) {
        painter.scale(m_magnification, m_magnification);
        painter.save();
        painter.setClipPath(*clip, Qt::IntersectClip);
        m_composer.drawAnnotations(m_document, m_layoutInfo, painter, m_draft, m_ui.editingText(),
                                   deviceScale);
        painter.restore();
    } else {
        painter.scale(m_magnification, m_magnification);
        m_composer.drawComposition(m_document, m_layoutInfo, painter, m_draft, m_ui.editingText(),
                                   displayId(), deviceScale);
    }
    paintGuides(painter, deviceScale);
}

bool CanvasView::paintUnderlay(QPainter &painter, double deviceScale)
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > CompositionPainter::maxLayerPixels) {
        m_underlay = QImage();
        return false;
    }
    const EditorState &state = m_document.state();
    const Underlay key{state.image.cacheKey(),
                       state.background,
                       m_layoutInfo,
                       state.expansion,
                       deviceScale,
                       displayId(),
                       pixels};
    if (m_underlay.isNull() || !(key == m_underlayKey)) {
        m_underlay = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_underlay.fill(Qt::transparent);
        QPainter underlay(&m_underlay);
        underlay.setRenderHint(QPainter::Antialiasing);
        underlay.setRenderHint(QPainter::SmoothPixmapTransform);
        underlay.scale(ratio * m_magnification, ratio * m_magnification);
        m_composer.drawUnderlay(m_document, m_layoutInfo, underlay, key.displayId, deviceScale);
        underlay.end();
        m_underlay.setDevicePixelRatio(ratio);
        m_underlayKey = key;
    }
    painter.drawImage(QPointF(0, 0), m_underlay);
    return true;
}

void CanvasView::paintGuides(QPainter &painter, double deviceScale)
{
    if (!m_edgeMeasures.isEmpty()) {
        painter.save();
        painter.translate(viewPoint(QPointF(0, 0)));
        RenderContext context = RenderContext::of(painter, m_document, m_guideCaches, deviceScale);
        for (const Annotation &measure : std::as_const(m_edgeMeasures))
            AnnotationRenderer::draw(measure, context);
        painter.restore();
    }
    const CanvasDecorations::Geometry geometry{[this](QPointF p) { return viewPoint(p); }, m_magnification,
                                               m_touchMode};
    if (const std::optional<QRectF> &crop = m_ui.crop())
        CanvasDecorations::drawCropOverlay(painter, geometry, QRectF(QPointF(), m_layoutInfo.canvas), *crop,
                                           m_document.scale());
    else if (const std::optional<Annotation> selected = m_document.annotation(m_document.selection()))
        CanvasDecorations::drawSelection(painter, geometry, *selected, m_document.tool(), m_document.scale(),
                                         m_document.settings().render);
}

QPointF CanvasView::lensSourcePoint(const Annotation &annotation)
{
    return annotation.control.value_or(QRectF(annotation.start, annotation.end).normalized().center());
}

std::optional<CanvasView::DragKind> CanvasView::handleHit(const Annotation &annotation,
                                                          QPointF canvasPoint) const
{
    const bool bendOffered = m_document.tool() == Tool::select || m_document.tool() == Tool::arrow;
    using Kind = AnnotationGeometry::Handle::Kind;
    for (const AnnotationGeometry::Handle &handle : AnnotationGeometry::handles(annotation)) {
        const bool isPoint = handle.kind == Kind::bend || handle.kind == Kind::lensSource;
        if (handle.kind == Kind::bend && !bendOffered)
            continue;
        const double tolerance = isPoint ? (m_touchMode ? touchPointTolerance : pointTolerance)
                                         : (m_touchMode ? touchHandleTolerance : handleTolerance);
        if (QLineF(viewPoint(handle.point), canvasPoint).length() > screenTolerance(tolerance))
            continue;
        switch (handle.kind) {
        case Kind::resize:
            return DragKind{DragKind::Type::handle, handle.index};
        case Kind::endpoint:
            return DragKind{DragKind::Type::endpoint, 0, handle.index == 0};
        case Kind::bend:
        case Kind::lensSource:
            return DragKind{DragKind::Type::control};
        }
    }
    return std::nullopt;
}

Qt::CursorShape CanvasView::cursorFor(const DragKind &drag)
{
    using Type = DragKind::Type;
    switch (drag.type) {
    case Type::handle: {
        static constexpr Qt::CursorShape byIndex[] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        return byIndex[std::clamp(drag.index, 0, 7)];
    }
    case Type::cropHandle: {
        static constexpr Qt::CursorShape byCorner[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                                       Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};
        return byCorner[std::clamp(drag.index, 0, 3)];
    }
    case Type::endpoint:
    case Type::control:
        return Qt::PointingHandCursor;
    case Type::create:
    case Type::cropNew:
        return Qt::CrossCursor;
    case Type::move:
    case Type::cropMove:
        return Qt::ClosedHandCursor;
    }
    return Qt::ArrowCursor;
}

Qt::CursorShape CanvasView::cursorAt(QPointF canvasPoint) const
{
    const QPointF p = imagePoint(canvasPoint);
    if (const std::optional<QRectF> &crop = m_ui.crop()) {
        if (const std::optional<int> corner = cropCornerAt(*crop, p))
            return cursorFor({DragKind::Type::cropHandle, *corner});
        return crop->contains(p) ? Qt::OpenHandCursor : Qt::CrossCursor;
    }
    if (const std::optional<Annotation> selected = m_document.annotation(m_document.selection())) {
        if (const std::optional<DragKind> hit = handleHit(*selected, canvasPoint))
            return cursorFor(*hit);
    }
    const Tool tool = m_document.tool();
    if (tool == Tool::text)
        return Qt::IBeamCursor;
    if (tool != Tool::select)
        return Qt::CrossCursor;
    return annotationAt(p) ? Qt::OpenHandCursor : Qt::ArrowCursor;
}

std::optional<Annotation> CanvasView::annotationAt(QPointF imagePoint) const
{
    const QList<Annotation> &annotations = m_document.state().annotations;
    for (auto it = annotations.crbegin(); it != annotations.crend(); ++it) {
        if (AnnotationGeometry::hitTest(*it, m_document.scale(), imagePoint, screenTolerance(selectTolerance),
                                        m_document.settings().render))
            return *it;
    }
    return std::nullopt;
}

std::optional<int> CanvasView::cropCornerAt(const QRectF &crop, QPointF imagePoint) const
{
    const double reach = screenTolerance(m_touchMode ? touchCropCornerTolerance : cropCornerTolerance);
    const std::array<QPointF, 4> corners = cropCorners(crop);
    for (int i = 0; i < 4; ++i) {
        if (QLineF(corners[size_t(i)], imagePoint).length() <= reach)
            return i;
    }
    return std::nullopt;
}

void CanvasView::updateCursor(QPointF canvasPoint)
{
    setCursor(cursorAt(canvasPoint));
}

void CanvasView::updateEdgeMeasures(bool optionHeld)
{
    QList<Annotation> guides;
    if (optionHeld && m_document.tool() == Tool::measure && !m_ui.crop() && !m_drag && m_hoverPoint) {
        const EditorState &state = m_document.state();
        const double scale = m_document.scale();
        if (const auto edges = edgeFinder().edges(state.image, imagePoint(*m_hoverPoint), scale)) {
            for (const QLineF &segment : {edges->first, edges->second}) {
                if (segment.length() * scale < 2)
                    continue;
                guides << Annotation::make(Tool::measure, segment.p1(), segment.p2(), m_document.ink(),
                                           m_document.stroke());
            }
        }
    }
    auto ends = [](const QList<Annotation> &list) {
        QList<std::pair<QPointF, QPointF>> pairs;
        for (const Annotation &a : list)
            pairs.append({a.start, a.end});
        return pairs;
    };
    if (ends(guides) == ends(m_edgeMeasures))
        return;
    m_edgeMeasures = guides;
    update();
}

void CanvasView::clearEdgeMeasures()
{
    if (m_edgeMeasures.isEmpty())
        return;
    m_edgeMeasures.clear();
    update();
}

void CanvasView::autoscroll(QPointF canvasPoint)
{
    if (CanvasScrollView *scroll = scrollView()) {
        const QPoint p = widgetPoint(canvasPoint).toPoint();
        scroll->ensureVisible(p.x(), p.y(), 8, 8);
    }
}

CanvasScrollView *CanvasView::scrollView() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<CanvasScrollView *>(w))
            return scroll;
    }
    return nullptr;
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_touch.stickyTouch() && m_touchControls != TouchControls::always)
        setTouchMode(false);
    m_hoverPoint = canvasPoint(event->position());
    updateCursor(*m_hoverPoint);
    updateEdgeMeasures(event->modifiers().testFlag(Qt::AltModifier));
}

void CanvasView::leaveEvent(QEvent *event)
{
    m_hoverPoint.reset();
    updateEdgeMeasures(false);
    QWidget::leaveEvent(event);
}

void CanvasView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Alt)
        updateEdgeMeasures(true);
    QWidget::keyPressEvent(event);
}

void CanvasView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Alt)
        updateEdgeMeasures(false);
    QWidget::keyReleaseEvent(event);
}

} // namespace quillo
