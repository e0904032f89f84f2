// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasPointerEditing.h"

#include "annotation/AnnotationGeometry.h"
#include "annotation/EditorDocument.h"
#include "editor/CanvasTextEditing.h"
#include "editor/CanvasView.h"
#include "editor/CropShaping.h"
#include "editor/EditorUI.h"
#include "editor/GestureShaping.h"

#include <QLineF>

namespace quillo {

namespace {

using Type = CanvasView::DragKind::Type;

constexpr double lensSnapBack = 4;
constexpr double smallestNew = 3;
constexpr double stickerHalfSide = 32;
constexpr double bandReach = 40;

double diagonal(const Annotation &a)
{
    return QLineF(a.start, a.end).length();
}

bool isCrop(Type type)
{
    return type == Type::cropHandle || type == Type::cropMove || type == Type::cropNew;
}

} // namespace

CanvasPointerEditing::CanvasPointerEditing(CanvasView &canvas, CanvasTextEditing &text)
    : m_canvas(canvas), m_text(text)
{
}

double CanvasPointerEditing::defaultLensSize() const
{
    return GestureShaping::defaultLensSize(m_canvas.document().pointSize());
}

Annotation CanvasPointerEditing::makeAnnotation(QPointF imagePoint) const
{
    const EditorDocument &document = m_canvas.document();
    const Tool tool = document.tool();
    const quint32 color = tool == Tool::highlighter ? document.highlighterColor() : document.ink();
    Annotation a = Annotation::make(tool, imagePoint, imagePoint, color, document.stroke());
    a.arrowStyle = document.arrowStyle();
    a.textPreset = document.textPreset();
    a.blurMode = document.blurMode();
    a.lensShape = document.lensShape();
    a.zoom = document.magnifyZoom();
    if (tool == Tool::sticker)
        a.text = document.sticker();
    return a;
}

void CanvasPointerEditing::press(QPointF canvasPoint, Qt::KeyboardModifiers modifiers, bool doubleClick)
{
    m_text.commit();
    const QPointF point = m_canvas.imagePoint(canvasPoint);
    m_dragStart = point;
    if (m_canvas.ui().crop()) {
        pressCrop(canvasPoint);
        return;
    }
    EditorDocument &document = m_canvas.document();
    if (doubleClick) {
        if (const std::optional<Annotation> hit = m_canvas.annotationAt(point);
            hit && hit->tool == Tool::text) {
            m_text.begin(*hit, false);
            return;
        }
    }
    if (document.tool() == Tool::measure && modifiers.testFlag(Qt::AltModifier) &&
        !m_canvas.edgeMeasures().isEmpty()) {
        addEdgeMeasures();
        return;
    }
    if (pressHandle(canvasPoint))
        return;
    pressWithTool(point);
    m_canvas.update();
}

void CanvasPointerEditing::addEdgeMeasures()
{
    EditorDocument &document = m_canvas.document();
    const QList<Annotation> measures = m_canvas.edgeMeasures();
    EditorState next = document.state();
    next.annotations.append(measures);
    if (!(next == document.state()))
        document.commit(next, QStringLiteral("Add Measure"), document.state());
    document.setSelection(measures.last().id);
    m_canvas.clearEdgeMeasures();
}

bool CanvasPointerEditing::pressHandle(QPointF canvasPoint)
{
    EditorDocument &document = m_canvas.document();
    const std::optional<Annotation> selected = document.annotation(document.selection());
    if (!selected)
        return false;
    const std::optional<CanvasView::DragKind> hit = m_canvas.handleHit(*selected, canvasPoint);
    if (!hit)
        return false;
    m_canvas.setDrag(hit);
    m_dragOriginal = selected;
    document.beginLiveChange();
    return true;
}

void CanvasPointerEditing::startMove(const Annotation &annotation)
{
    m_canvas.document().setSelection(annotation.id);
    m_canvas.setDrag(CanvasView::DragKind{Type::move});
    m_dragOriginal = annotation;
    m_canvas.document().beginLiveChange();
}

void CanvasPointerEditing::startCreate(const Annotation &draft)
{
    m_canvas.setDraft(draft);
    m_canvas.setDrag(CanvasView::DragKind{Type::create});
}

void CanvasPointerEditing::pressWithTool(QPointF point)
{
    EditorDocument &document = m_canvas.document();
    const Tool tool = document.tool();
    const std::optional<Annotation> hit = m_canvas.annotationAt(point);
    switch (tool) {
    case Tool::select:
        if (hit)
            startMove(*hit);
        else
            document.setSelection(std::nullopt);
        return;
    case Tool::text:
        if (hit && hit->tool == Tool::text)
            m_text.begin(*hit, false);
        else
            m_text.begin(makeAnnotation(point), true);
        return;
    case Tool::counter:
        if (hit && hit->tool == Tool::counter) {
            startMove(*hit);
        } else {
            const Annotation counter = makeAnnotation(point);
            document.add(counter);
            document.setSelection(counter.id);
        }
        return;
    case Tool::magnify:
    case Tool::sticker:
        if (hit && hit->tool == tool) {
            startMove(*hit);
            return;
        } else {
            Annotation draft = makeAnnotation(point);
            if (tool == Tool::magnify && document.lensCallout())
                draft.control = point;
            startCreate(draft);
        }
        return;
    case Tool::highlighter:
        m_highlightBand =
            AnnotationGeometry::textLineBand(document.state().image, document.scale(), point.x() - bandReach,
                                             point.x() + bandReach, point.y());
        startCreate(makeAnnotation(point));
        return;
    case Tool::pencil: {
        Annotation draft = makeAnnotation(point);
        draft.points = {point};
        startCreate(draft);
        return;
    }
    default:
        startCreate(makeAnnotation(point));
        return;
    }
}

void CanvasPointerEditing::drag(QPointF canvasPoint, Qt::KeyboardModifiers modifiers)
{
    const std::optional<CanvasView::DragKind> drag = m_canvas.drag();
    if (drag && drag->type != Type::create && drag->type != Type::move && drag->type != Type::cropMove &&
        drag->type != Type::cropNew)
        m_canvas.setCursor(CanvasView::cursorFor(*drag));
    m_canvas.autoscroll(canvasPoint);
    const QPointF p = m_canvas.imagePoint(canvasPoint);
    if (m_canvas.ui().crop()) {
        dragCrop(p);
        return;
    }
    if (!drag || isCrop(drag->type))
        return;
    if (drag->type == Type::create)
        dragCreate(p, modifiers);
    else
        dragEdit(p, modifiers);
}

void CanvasPointerEditing::dragCreate(QPointF p, Qt::KeyboardModifiers modifiers)
{
    std::optional<Annotation> draft = m_canvas.draft();
    if (!draft)
        return;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool option = modifiers.testFlag(Qt::AltModifier);
    GestureShaping::shapeDraft(*draft, m_dragStart, p, shift, option, defaultLensSize());
    if (draft->tool == Tool::highlighter) {
        const EditorDocument &document = m_canvas.document();
        if (!m_highlightBand)
            m_highlightBand = AnnotationGeometry::textLineBand(document.state().image, document.scale(),
                                                               draft->start.x(), p.x(), draft->start.y());
        if (m_highlightBand) {
            draft->start.setY(m_highlightBand->first);
            draft->end.setY(m_highlightBand->second);
        }
    }
    m_canvas.setDraft(draft);
}

void CanvasPointerEditing::dragEdit(QPointF p, Qt::KeyboardModifiers modifiers)
{
    if (!m_dragOriginal)
        return;
    const CanvasView::DragKind drag = *m_canvas.drag();
    Annotation a = *m_dragOriginal;
    switch (drag.type) {
    case Type::move: {
        const QPointF d = p - m_dragStart;
        a.offset(d.x(), d.y());
        // A lens leaves its source spot where it was.
        if (a.tool == Tool::magnify)
            a.control = m_dragOriginal->control;
        break;
    }
    case Type::endpoint: {
        const QPointF anchor = drag.isStart ? a.end : a.start;
        QPointF moved = p;
        if (modifiers.testFlag(Qt::ShiftModifier))
            moved = a.tool == Tool::measure ? GestureShaping::lockToAxis(anchor, p)
                                            : GestureShaping::snapTo45(anchor, p);
        (drag.isStart ? a.start : a.end) = moved;
        break;
    }
    case Type::control:
        dragControl(p);
        return;
    case Type::handle: {
        const QRectF box = AnnotationGeometry::handleBox(a);
        GestureShaping::setBox(a, GestureShaping::resizesProportionally(a)
                                      ? GestureShaping::proportionalResize(box, drag.index, p)
                                      : GestureShaping::freeResize(box, drag.index, p));
        break;
    }
    default:
        return;
    }
    applyLiveEdit(a);
}

void CanvasPointerEditing::dragControl(QPointF p)
{
    Annotation a = *m_dragOriginal;
    if (a.tool == Tool::magnify) {
        const QPointF centre = QRectF(a.start, a.end).normalized().center();
        const bool atCentre = QLineF(p, centre).length() <= lensSnapBack / m_canvas.magnification();
        a.control = atCentre ? std::nullopt : std::optional<QPointF>(p);
    } else {
        a.control = 2 * p - (a.start + a.end) / 2;
    }
    applyLiveEdit(a);
}

void CanvasPointerEditing::applyLiveEdit(const Annotation &annotation)
{
    EditorDocument &document = m_canvas.document();
    document.beginLiveChange();
    EditorState next = document.state();
    for (Annotation &a : next.annotations) {
        if (a.id == annotation.id) {
            a = annotation;
            break;
        }
    }
    document.setState(next);
    document.setRevision(document.revision() + 1);
}

void CanvasPointerEditing::release(QPointF canvasPoint)
{
    const std::optional<CanvasView::DragKind> drag = m_canvas.drag();
    EditorDocument &document = m_canvas.document();
    if (m_canvas.ui().crop()) {
        m_cropStartRect.reset();
        m_canvas.setDrag(std::nullopt);
    } else if (drag) {
        switch (drag->type) {
        case Type::handle:
        case Type::endpoint:
            document.endLiveChange(QStringLiteral("Resize"));
            break;
        case Type::move:
            document.endLiveChange(QStringLiteral("Move"));
            break;
        case Type::control:
            document.endLiveChange(m_dragOriginal && m_dragOriginal->tool == Tool::magnify
                                       ? QStringLiteral("Move Source")
                                       : QStringLiteral("Bend Arrow"));
            break;
        case Type::create:
            finishCreate();
            break;
        default:
            break;
        }
    }
    finishDrag(canvasPoint);
}

void CanvasPointerEditing::finishCreate()
{
    std::optional<Annotation> draft = m_canvas.draft();
    m_canvas.setDraft(std::nullopt);
    if (!draft)
        return;
    Annotation a = *draft;
    const bool clicked = diagonal(a) < smallestNew;
    if ((a.tool == Tool::magnify || a.tool == Tool::sticker) && clicked) {
        const double half = a.tool == Tool::sticker ? stickerHalfSide : defaultLensSize() / 2;
        a.start = m_dragStart - QPointF(half, half);
        a.end = m_dragStart + QPointF(half, half);
        a.control.reset();
    }
    const bool keep = a.tool == Tool::pencil ? a.points.size() >= 2 : diagonal(a) >= smallestNew;
    if (!keep)
        return;
    if (a.tool == Tool::arrow && a.arrowStyle == ArrowStyle::curved && !a.control)
        a.control = a.defaultControl();
    EditorDocument &document = m_canvas.document();
    document.add(a);
    document.setSelection(a.id);
    m_canvas.update();
}

void CanvasPointerEditing::pressCrop(QPointF canvasPoint)
{
    const QRectF crop = *m_canvas.ui().crop();
    m_cropStartRect = crop;
    const QPointF p = m_canvas.imagePoint(canvasPoint);
    if (const std::optional<int> corner = m_canvas.cropCornerAt(crop, p)) {
        m_canvas.setDrag(CanvasView::DragKind{Type::cropHandle, *corner});
        return;
    }
    m_canvas.setDrag(CanvasView::DragKind{crop.contains(p) ? Type::cropMove : Type::cropNew});
}

void CanvasPointerEditing::dragCrop(QPointF p)
{
    const std::optional<CanvasView::DragKind> drag = m_canvas.drag();
    if (!drag || !m_cropStartRect || !isCrop(drag->type))
        return;
    EditorUI &ui = m_canvas.ui();
    const QSizeF image = m_canvas.document().pointSize();
    CropShaping::Step step{CropShaping::Gesture::move,          *m_cropStartRect, {}, m_dragStart, p, image,
                           CropShaping::ratio(ui.cropAspect()), ui.cropSnap()};
    if (drag->type == Type::cropHandle) {
        step.gesture = CropShaping::Gesture::corner;
        step.anchor = CropShaping::anchorOpposite(*m_cropStartRect, drag->index);
    } else if (drag->type == Type::cropNew) {
        step.gesture = CropShaping::Gesture::draw;
        step.anchor = QPointF(std::clamp(m_dragStart.x(), 0.0, image.width()),
                              std::clamp(m_dragStart.y(), 0.0, image.height()));
    }
    if (const std::optional<QRectF> next = CropShaping::dragStep(step))
        ui.setCrop(next);
    m_canvas.update();
}

void CanvasPointerEditing::finishDrag(QPointF canvasPoint)
{
    m_canvas.setDrag(std::nullopt);
    m_dragOriginal.reset();
    m_highlightBand.reset();
    m_canvas.updateCursor(canvasPoint);
}

} // namespace quillo
