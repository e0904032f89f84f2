// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationOverlay.h"

#include "annotation/AnnotationGeometry.h"
#include "annotation/EditorDocument.h"
#include "annotation/TextPreset.h"
#include "annotation/ToolDrawing.h"
#include "media/MoviePlayer.h"
#include "ui/Theme.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationDrawing.h"
#include "video/VideoEffects.h"
#include "video/VideoPlayerView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace quillo {

namespace {

constexpr double minimumArrow = 6; // stage points
constexpr double minimumBox = 4;   // stage points a side
constexpr Qt::KeyboardModifiers chordModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The field's backdrop: the label's own plate, a light plate, or a faint veil over plain text.
QColor fieldBackground(const Annotation &a)
{
    if (a.textPreset == TextPreset::filled)
        return ToolDrawing::colorOf(a.color);
    return drawsPlate(a.textPreset) ? QColor::fromRgbF(1, 1, 1, 0.85f) : QColor::fromRgbF(1, 1, 1, 0.12f);
}

void drawDot(QPainter &painter, QPointF at)
{
    const QRectF square(at.x() - 4.5, at.y() - 4.5, 9, 9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.3f));
    painter.drawEllipse(square.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(square);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::accent(), 1.5));
    painter.drawEllipse(square.adjusted(0.75, 0.75, -0.75, -0.75));
}

void drawDashed(QPainter &painter, const QRectF &rect)
{
    QPen pen(Theme::accent(), 1);
    pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

} // namespace

VideoAnnotationOverlay::VideoAnnotationOverlay(VideoAnnotationDocument &doc, QWidget *host,
                                               MoviePlayer *player)
    : QWidget(host), m_doc(doc), m_player(player)
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(false);
    // Below the player's floating controls and trim bar, which keep their own presses.
    lower();
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    // update() posts one repaint however many of these change before it runs.
    for (auto signal : {&VideoAnnotationDocument::annotationsChanged, &VideoAnnotationDocument::timeChanged,
                        &VideoAnnotationDocument::selectionChanged, &VideoAnnotationDocument::toolChanged,
                        &VideoAnnotationDocument::revisionChanged})
        connect(&doc, signal, this, qOverload<>(&QWidget::update));
}

VideoStageGeometry VideoAnnotationOverlay::stageGeometry() const
{
    std::optional<QRectF> picture;
    if (m_player && !m_player->frameSize().isEmpty()) {
        if (const auto *view = qobject_cast<const VideoPlayerView *>(parentWidget()))
            picture = QRectF(view->pictureRect());
    }
    const QRectF rect = VideoStageGeometry::videoRect(picture, m_doc.size(), size());
    return VideoStageGeometry(rect, m_doc.size().width());
}

bool VideoAnnotationOverlay::takesPress(QPointF q) const
{
    const VideoStageGeometry geometry = stageGeometry();
    if (!geometry.rect().contains(q) && !m_drag)
        return false;
    if (m_doc.tool() != Tool::select)
        return true;
    return geometry.handleAt(m_doc, q) || geometry.annotationAt(m_doc, q);
}

bool VideoAnnotationOverlay::event(QEvent *event)
{
    // Window shortcuts give way to the stage's keys while it has the focus, except Space (the window's own
    // play key does the same) and Escape (the trim bar's, while it is shown).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Escape && handlesKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool VideoAnnotationOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutTextField();
    } else if (m_field && watched == m_field && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        endTextEditing();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Painting

const QImage *VideoAnnotationOverlay::currentFrame()
{
    if (!m_player || m_player->currentFrame().isNull())
        return nullptr;
    const double t = m_player->position();
    if (m_retry.ask(t, m_player->holdsFrameFor(t)))
        QTimer::singleShot(VideoFrameRetry::intervalMs, this, qOverload<>(&QWidget::update));
    return &m_player->currentFrame();
}

std::optional<QImage> VideoAnnotationOverlay::effectImage(const QImage *frame,
                                                          const VideoAnnotation &annotation)
{
    const double w = m_doc.size().width();
    if (w <= 0)
        return std::nullopt;
    const QRectF rect = VideoAnnotationDrawing::spannedRect(annotation.shape);
    const CachedPatch cached = m_patches.value(annotation.shape.id);
    const bool sameShape =
        cached.rect == rect && cached.tool == annotation.shape.tool && !cached.image.isNull();
    if (!frame) {
        // The player let the frame's full-size picture go (an export runs) while the frame stays shown: a
        // patch made from it still holds; a new one needs the picture decoded again.
        if (!m_player)
            return std::nullopt;
        if (sameShape && cached.frameTime == m_player->currentFrameTime())
            return cached.image;
        m_player->restoreFrame();
        return std::nullopt;
    }
    const double k = frame->width() / w;
    const QRect pixels = VideoEffects::patchRect(rect, k, frame->size());
    if (pixels.width() < 1 || pixels.height() < 1)
        return std::nullopt;
    // A still movie with a patch being dragged in time repaints often: the same frame gives the same patch.
    if (sameShape && cached.frameKey == frame->cacheKey())
        return cached.image;
    VideoEffects::Effect effect;
    effect.pixelate = annotation.shape.tool == Tool::pixelate;
    effect.rect = rect;
    effect.seed = annotation.shape.seed;
    QImage image = VideoEffects::patch(effect, *frame, pixels, k);
    if (image.isNull())
        return std::nullopt;
    m_patches.insert(annotation.shape.id,
                     {frame->cacheKey(), m_player->currentFrameTime(), rect, annotation.shape.tool, image});
    return image;
}

void VideoAnnotationOverlay::paintEvent(QPaintEvent *)
{
    const EditorDocument *stage = m_doc.stage();
    const VideoStageGeometry geometry = stageGeometry();
    if (!stage || geometry.rect().width() <= 0)
        return;
    QList<VideoAnnotation> shown = m_doc.visibleAnnotations();
    if (m_editing)
        shown.removeIf([&](const VideoAnnotation &a) { return a.shape.id == m_editing->shape.id; });
    if (m_draft)
        shown.append(VideoAnnotation{*m_draft, m_doc.time(), m_doc.time()});
    const bool anyEffect = std::any_of(shown.cbegin(), shown.cend(), [](const VideoAnnotation &a) {
        return VideoAnnotationDrawing::isEffect(a.shape.tool);
    });
    if (!anyEffect)
        m_patches.clear();
    QPainter painter(this);
    painter.save();
    painter.setClipRect(geometry.rect());
    painter.translate(geometry.rect().topLeft());
    painter.scale(geometry.scale(), geometry.scale());
    const QImage *frame = anyEffect ? currentFrame() : nullptr;
    VideoAnnotationDrawing::drawVideoAnnotations(
        shown, *stage, painter, [&](const VideoAnnotation &a) { return effectImage(frame, a); },
        geometry.scale() * devicePixelRatioF(), m_caches);
    painter.restore();
    drawSelection(painter, geometry);
}

void VideoAnnotationOverlay::drawSelection(QPainter &painter, const VideoStageGeometry &geometry)
{
    const std::optional<VideoAnnotation> selected = m_doc.annotation(m_doc.selection());
    if (!selected || !m_doc.isShown(*selected) || (m_editing && m_editing->shape.id == selected->shape.id))
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const Annotation &shape = selected->shape;
    switch (VideoStageGeometry::groupOf(shape.tool)) {
    case VideoStageGeometry::ToolGroup::arrow:
        break;
    case VideoStageGeometry::ToolGroup::text:
        drawDashed(painter, geometry.toView(VideoStageGeometry::textBox(shape)).adjusted(-3, -3, 3, 3));
        return;
    default:
        drawDashed(painter, geometry.toView(VideoAnnotationDrawing::spannedRect(shape)));
        break;
    }
    QList<QPointF> dots = geometry.handlePoints(shape);
    if (dots.isEmpty()) {
        const QRectF spanned = geometry.toView(VideoAnnotationDrawing::spannedRect(shape));
        for (int i = 0; i < 4; ++i)
            dots.append(VideoStageGeometry::corner(spanned, i));
    }
    for (const QPointF &dot : dots)
        drawDot(painter, dot);
}

// Pointer

void VideoAnnotationOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !press(event->position(), false))
        event->ignore();
}

void VideoAnnotationOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !press(event->position(), true))
        event->ignore();
}

bool VideoAnnotationOverlay::press(QPointF q, bool doubleClick)
{
    // Typing ends with any press on the stage, before the press does anything else.
    finishTextEditing();
    if (!takesPress(q))
        return false;
    setFocus(Qt::MouseFocusReason);
    const VideoStageGeometry geometry = stageGeometry();
    if (const auto grabbed = geometry.handleAt(m_doc, q)) {
        emit editBegan();
        m_drag = Drag{DragKind::resize, grabbed->first, {}, grabbed->second};
        return true;
    }
    const QPointF p = geometry.toStage(q);
    const std::optional<VideoAnnotation> hit = geometry.annotationAt(m_doc, q);
    if (hit && (m_doc.tool() == Tool::select || hit->shape.id == m_doc.selection())) {
        if (doubleClick && hit->shape.tool == Tool::text) {
            beginTextEditing(*hit, false);
            return true;
        }
        emit editBegan();
        m_doc.setSelection(hit->shape.id);
        m_drag = Drag{DragKind::move, *hit, p, {}};
        return true;
    }
    switch (m_doc.tool()) {
    case Tool::select:
        m_doc.setSelection(std::nullopt);
        break;
    case Tool::text: {
        emit editBegan();
        const auto [start, end] = newSpan();
        Annotation shape = newShape(Tool::text, p);
        const QSizeF size = AnnotationGeometry::textSize(shape);
        // The box is centred on the press vertically and starts at it.
        shape.start.setY(p.y() - (size.height() + 6) / 2);
        beginTextEditing(VideoAnnotation{shape, start, end}, true);
        break;
    }
    default:
        emit editBegan();
        m_draft = newShape(m_doc.tool(), p);
        m_drag = Drag{DragKind::create, {}, p, {}};
        break;
    }
    return true;
}

Annotation VideoAnnotationOverlay::newShape(Tool tool, QPointF p) const
{
    Annotation shape;
    shape.tool = tool;
    shape.start = p;
    shape.end = p;
    shape.color = m_doc.ink();
    shape.stroke = m_doc.stroke();
    shape.arrowStyle = tool == Tool::text ? ArrowStyle::standard : m_doc.arrowStyle();
    shape.textPreset = tool == Tool::text ? m_doc.textPreset() : TextPreset::bold;
    return shape;
}

void VideoAnnotationOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag) {
        event->ignore();
        return;
    }
    const QPointF p = stageGeometry().toStage(event->position());
    const Drag &drag = *m_drag;
    if (drag.kind == DragKind::create) {
        if (m_draft) {
            m_draft->end = p;
            update();
        }
        return;
    }
    VideoAnnotation next = drag.origin;
    if (drag.kind == DragKind::move) {
        // Always from the press, so no error builds up over a long drag.
        next.shape.offset(p.x() - drag.pressStage.x(), p.y() - drag.pressStage.y());
    } else {
        switch (drag.handle.kind) {
        case VideoStageGeometry::HandleKind::corner:
            next.shape.start = VideoStageGeometry::corner(
                VideoAnnotationDrawing::spannedRect(drag.origin.shape), (drag.handle.corner + 2) % 4);
            next.shape.end = p;
            break;
        case VideoStageGeometry::HandleKind::start:
            next.shape.start = p;
            break;
        case VideoStageGeometry::HandleKind::end:
            next.shape.end = p;
            break;
        }
        // An endpoint drag resets a curved arrow's bend.
        if (next.shape.tool == Tool::arrow && next.shape.arrowStyle == ArrowStyle::curved)
            next.shape.control = next.shape.defaultControl();
    }
    m_doc.liveReplace(next);
}

void VideoAnnotationOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag) {
        event->ignore();
        return;
    }
    const DragKind kind = m_drag->kind;
    m_drag.reset();
    switch (kind) {
    case DragKind::move:
        m_doc.endLiveChange(tr("Move"));
        break;
    case DragKind::resize:
        m_doc.endLiveChange(tr("Resize"));
        break;
    case DragKind::create:
        finishCreate();
        break;
    }
}

void VideoAnnotationOverlay::finishCreate()
{
    if (!m_draft)
        return;
    Annotation shape = *std::exchange(m_draft, std::nullopt);
    bool keep = false;
    if (shape.tool == Tool::arrow) {
        keep = QLineF(shape.start, shape.end).length() >= minimumArrow;
        if (shape.arrowStyle == ArrowStyle::curved)
            shape.control = shape.defaultControl();
    } else {
        const QRectF spanned = VideoAnnotationDrawing::spannedRect(shape);
        keep = spanned.width() >= minimumBox && spanned.height() >= minimumBox;
    }
    if (!keep) {
        update();
        return;
    }
    const auto [start, end] = newSpan();
    m_doc.add(VideoAnnotation{shape, start, end});
}

std::pair<double, double> VideoAnnotationOverlay::newSpan() const
{
    // Paused between two frames, the stage shows the earlier one: the span starts with it, so that the
    // export burns the annotation into the frames the user saw it over.
    const double time = m_doc.time();
    const bool shown = m_player && m_player->holdsFrameFor(time);
    return VideoAnnotationDocument::newAnnotationSpan(m_doc.duration(),
                                                      shown ? m_player->currentFrameTime() : time);
}

// Keys

std::optional<Tool> VideoAnnotationOverlay::toolForKey(const QKeyEvent &event)
{
    if (event.modifiers() & chordModifiers)
        return std::nullopt;
    // Caps Lock gives an upper-case letter without Shift: the same tool.
    const QString key = event.text().toLower();
    static const QHash<QString, Tool> tools{
        {"v", Tool::select},    {"a", Tool::arrow},    {"r", Tool::rect}, {"t", Tool::text},
        {"s", Tool::spotlight}, {"x", Tool::pixelate}, {"b", Tool::blur}};
    const auto found = tools.constFind(key);
    return found == tools.cend() ? std::nullopt : std::optional<Tool>(found.value());
}

bool VideoAnnotationOverlay::handlesKey(const QKeyEvent &event) const
{
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return m_doc.annotation(m_doc.selection()).has_value();
    default:
        return toolForKey(event).has_value();
    }
}

void VideoAnnotationOverlay::keyPressEvent(QKeyEvent *event)
{
    const std::optional<VideoAnnotation> selected = m_doc.annotation(m_doc.selection());
    switch (event->key()) {
    case Qt::Key_Space:
        emit togglePlayRequested();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_doc.selection())
            m_doc.remove(*m_doc.selection());
        return;
    case Qt::Key_Escape:
        if (m_doc.selection())
            m_doc.setSelection(std::nullopt);
        else
            m_doc.setTool(Tool::select);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (selected) {
            const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
            const double dx = event->key() == Qt::Key_Left ? -step : event->key() == Qt::Key_Right ? step : 0;
            const double dy = event->key() == Qt::Key_Up ? -step : event->key() == Qt::Key_Down ? step : 0;
            VideoAnnotation moved = *selected;
            moved.shape.offset(dx, dy);
            m_doc.update(moved, tr("Nudge"));
            return;
        }
        break;
    default:
        if (const std::optional<Tool> tool = toolForKey(*event)) {
            m_doc.setTool(*tool);
            return;
        }
        break;
    }
    QWidget::keyPressEvent(event);
}

// Inline text

void VideoAnnotationOverlay::beginTextEditing(const VideoAnnotation &annotation, bool isNew)
{
    finishTextEditing();
    m_editing = annotation;
    m_editingIsNew = isNew;
    m_doc.setSelection(isNew ? std::nullopt : std::optional<QUuid>(annotation.shape.id));
    auto *field = new QLineEdit(annotation.shape.text, this);
    field->setFrame(false);
    QFont font = AnnotationGeometry::textFont(annotation.shape);
    // The field shows the text at the size the stage draws it.
    font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * stageGeometry().scale()))));
    field->setFont(font);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 5px; padding: 0; "
                                        "background: %1; color: %2; }")
                             .arg(fieldBackground(annotation.shape).name(QColor::HexArgb),
                                  ToolDrawing::textColor(annotation.shape).name(QColor::HexArgb)));
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &VideoAnnotationOverlay::layoutTextField);
    connect(field, &QLineEdit::editingFinished, this, &VideoAnnotationOverlay::finishTextEditing);
    m_field = field;
    layoutTextField();
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    update();
}

void VideoAnnotationOverlay::layoutTextField()
{
    if (!m_field || !m_editing)
        return;
    Annotation measured = m_editing->shape;
    measured.text = m_field->text().isEmpty() ? QStringLiteral("Text") : m_field->text();
    const VideoStageGeometry geometry = stageGeometry();
    const double s = geometry.scale();
    const QRectF box = geometry.toView(VideoStageGeometry::textBox(measured));
    // The text inside the box's padding, grown 2 points left, 1 above and below and 22 right.
    const QRectF frame(box.x() + 6 * s - 2, box.y() + 3 * s - 1, box.width() - 12 * s + 24,
                       box.height() - 6 * s + 2);
    m_field->setGeometry(frame.toAlignedRect());
}

void VideoAnnotationOverlay::finishTextEditing()
{
    if (!m_field || !m_editing)
        return;
    const QString text = m_field->text().trimmed();
    const bool isNew = m_editingIsNew;
    const VideoAnnotation edited = *m_editing;
    endTextEditing();
    VideoAnnotation current = m_doc.annotation(edited.shape.id).value_or(edited);
    current.shape.text = text;
    if (!text.isEmpty()) {
        if (isNew)
            m_doc.add(current);
        else
            m_doc.update(current, tr("Edit Text"));
    } else if (!isNew) {
        m_doc.remove(current.shape.id);
    }
}

void VideoAnnotationOverlay::endTextEditing()
{
    if (!m_field)
        return;
    QLineEdit *field = std::exchange(m_field, nullptr);
    // Disconnected first: hiding the focused field ends its editing, which must not commit again.
    field->disconnect(this);
    field->removeEventFilter(this);
    m_editing.reset();
    field->hide();
    field->deleteLater();
    setFocus(Qt::OtherFocusReason);
    update();
}

} // namespace quillo
