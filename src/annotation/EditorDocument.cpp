// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/EditorDocument.h"

#include "annotation/AnnotationGeometry.h"
#include "annotation/DocumentTransforms.h"
#include "annotation/EditorStateCommand.h"
#include "annotation/PixelRect.h"
#include "core/AssignIfChanged.h"
#include "imaging/ImageOps.h"

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

bool hasAnnotation(const EditorState &state, const QUuid &id)
{
    return std::any_of(state.annotations.cbegin(), state.annotations.cend(),
                       [&](const Annotation &a) { return a.id == id; });
}

qsizetype indexOf(const EditorState &state, const QUuid &id)
{
    for (qsizetype i = 0; i < state.annotations.size(); ++i) {
        if (state.annotations[i].id == id)
            return i;
    }
    return -1;
}

BackgroundPresetData initialBackground(const CaptureResult &capture, const EditorSettings &settings)
{
    if (const auto background = capture.background())
        return *background;
    return settings.lastBackground.value_or(BackgroundPresetData{});
}

} // namespace

EditorDocument::EditorDocument(const CaptureResult &capture, const EditorSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_scale(capture.scale()), m_kind(capture.kind()),
      m_historyID(capture.historyID()), m_fileURL(capture.fileURL()), m_ink(settings.defaultInk),
      m_stroke(settings.defaultStroke), m_arrowStyle(settings.defaultArrowStyle)
{
    // The capture as taken, before automatic processing such as a background.
    m_state.image = capture.original().value_or(capture.image());
    m_state.background = initialBackground(capture, settings);
    if (settings.rememberLastTool)
        m_tool = enumFromLabel<Tool>(settings.lastTool).value_or(Tool::arrow);
    if (capture.background())
        m_backgroundPanelOpen = true;
    else
        m_backgroundPanelOpen = settings.rememberBackgroundPanel && settings.backgroundPanelOpen;
    if (m_backgroundPanelOpen)
        m_state.background.enabled = true;
    m_undoStack.setUndoLimit(0);
}

void EditorDocument::setState(const EditorState &state)
{
    assignIfChanged(m_state, state, this, &EditorDocument::stateChanged);
}

void EditorDocument::setFileURL(const std::optional<QUrl> &url)
{
    assignIfChanged(m_fileURL, url, this, &EditorDocument::fileURLChanged);
}

void EditorDocument::setTool(Tool tool)
{
    assignIfChanged(m_tool, tool, this, &EditorDocument::toolChanged);
}

void EditorDocument::setInk(quint32 ink)
{
    assignIfChanged(m_ink, ink, this, &EditorDocument::inkChanged);
}

void EditorDocument::setStroke(StrokeSize stroke)
{
    assignIfChanged(m_stroke, stroke, this, &EditorDocument::strokeChanged);
}

void EditorDocument::setArrowStyle(ArrowStyle style)
{
    assignIfChanged(m_arrowStyle, style, this, &EditorDocument::arrowStyleChanged);
}

void EditorDocument::setTextPreset(TextPreset preset)
{
    assignIfChanged(m_textPreset, preset, this, &EditorDocument::textPresetChanged);
}

void EditorDocument::setBlurMode(BlurMode mode)
{
    assignIfChanged(m_blurMode, mode, this, &EditorDocument::blurModeChanged);
}

void EditorDocument::setHighlighterColor(quint32 color)
{
    assignIfChanged(m_highlighterColor, color, this, &EditorDocument::highlighterColorChanged);
}

void EditorDocument::setMagnifyZoom(double zoom)
{
    assignIfChanged(m_magnifyZoom, zoom, this, &EditorDocument::magnifyZoomChanged);
}

void EditorDocument::setLensShape(LensShape shape)
{
    assignIfChanged(m_lensShape, shape, this, &EditorDocument::lensShapeChanged);
}

void EditorDocument::setLensCallout(bool on)
{
    assignIfChanged(m_lensCallout, on, this, &EditorDocument::lensCalloutChanged);
}

void EditorDocument::setSticker(const QString &sticker)
{
    assignIfChanged(m_sticker, sticker, this, &EditorDocument::stickerChanged);
}

void EditorDocument::setSelection(const std::optional<QUuid> &id)
{
    assignIfChanged(m_selection, id, this, &EditorDocument::selectionChanged);
}

void EditorDocument::setBackgroundPanelOpen(bool open)
{
    assignIfChanged(m_backgroundPanelOpen, open, this, &EditorDocument::backgroundPanelOpenChanged);
}

void EditorDocument::setRevision(qint64 revision)
{
    assignIfChanged(m_revision, revision, this, &EditorDocument::revisionChanged);
}

void EditorDocument::setLiveBase(const std::optional<EditorState> &base)
{
    assignIfChanged(m_liveBase, base, this, &EditorDocument::liveBaseChanged);
}

void EditorDocument::commit(const EditorState &next, const QString &name, const EditorState &previous)
{
    // QUndoStack runs redo() on push, which is the commit itself; undo and redo then swap the two states
    // back and forth under the same name.
    m_undoStack.push(new EditorStateCommand(*this, previous, next, name));
}

void EditorDocument::applyCommitted(const EditorState &state)
{
    setState(state);
    setRevision(m_revision + 1);
    if (m_selection && !hasAnnotation(m_state, *m_selection))
        setSelection(std::nullopt);
}

void EditorDocument::commitIfChanged(const EditorState &next, const QString &name)
{
    if (next == m_state)
        return;
    const EditorState previous = m_state;
    commit(next, name, previous);
}

void EditorDocument::beginLiveChange()
{
    if (!m_liveBase)
        setLiveBase(m_state);
}

void EditorDocument::endLiveChange(const QString &name)
{
    if (!m_liveBase)
        return;
    const EditorState base = *m_liveBase;
    setLiveBase(std::nullopt);
    const EditorState current = m_state;
    setState(base);
    if (current != base)
        commit(current, name, base);
}

void EditorDocument::setBackground(const BackgroundPresetData &background, const QString &name)
{
    EditorState next = m_state;
    next.background = background;
    commitIfChanged(next, name);
}

void EditorDocument::setBackgroundLive(const BackgroundPresetData &background)
{
    beginLiveChange();
    m_state.background = background;
    emit stateChanged();
    setRevision(m_revision + 1);
}

EdgeInsets EditorDocument::grownExpansion(const Annotation &annotation, const EdgeInsets &expansion) const
{
    static constexpr Tool unbounded[] = {Tool::highlighter, Tool::pixelate, Tool::blur, Tool::spotlight};
    if (!m_settings.autoExpandCanvas ||
        std::find(std::begin(unbounded), std::end(unbounded), annotation.tool) != std::end(unbounded))
        return expansion;
    const QRectF r =
        AnnotationGeometry::bounds(annotation, m_scale, m_settings.render).adjusted(-12, -12, 12, 12);
    const QSizeF size = pointSize();
    return {.top = std::max(expansion.top, -r.top()),
            .left = std::max(expansion.left, -r.left()),
            .bottom = std::max(expansion.bottom, r.bottom() - size.height()),
            .right = std::max(expansion.right, r.right() - size.width())};
}

void EditorDocument::add(const Annotation &annotation)
{
    EditorState next = m_state;
    // A document holds at most one spotlight: the new one replaces the old.
    if (annotation.tool == Tool::spotlight)
        next.annotations.removeIf([](const Annotation &a) { return a.tool == Tool::spotlight; });
    next.annotations.append(annotation);
    next.expansion = grownExpansion(annotation, next.expansion);
    commitIfChanged(next, QStringLiteral("Add ") + displayName(annotation.tool));
}

void EditorDocument::addImage(const QImage &image, QSizeF size, QPointF centre)
{
    const QUuid key = QUuid::createUuid();
    m_images.insert(key, image);
    const QPointF half(size.width() / 2, size.height() / 2);
    Annotation a = Annotation::make(Tool::image, centre - half, centre + half, m_ink, m_stroke);
    a.imageID = key;
    add(a);
    setSelection(a.id);
}

void EditorDocument::duplicate(const QUuid &id)
{
    const std::optional<Annotation> original = annotation(id);
    if (!original)
        return;
    Annotation copy = *original;
    copy.id = QUuid::createUuid();
    copy.seed = Annotation::randomSeed();
    copy.offset(12, 12);
    EditorState next = m_state;
    next.annotations.append(copy);
    commitIfChanged(next, QStringLiteral("Duplicate"));
    setSelection(copy.id);
}

void EditorDocument::remove(const QUuid &id)
{
    EditorState next = m_state;
    next.annotations.removeIf([&](const Annotation &a) { return a.id == id; });
    commitIfChanged(next, QStringLiteral("Delete"));
}

void EditorDocument::reorder(const QUuid &id, bool forward)
{
    const qsizetype i = indexOf(m_state, id);
    if (i < 0)
        return;
    const qsizetype n = m_state.annotations.size();
    const qsizetype j = forward ? std::min(i + 1, n - 1) : std::max<qsizetype>(i - 1, 0);
    EditorState next = m_state;
    next.annotations.swapItemsAt(i, j);
    commitIfChanged(next, forward ? QStringLiteral("Bring Forward") : QStringLiteral("Send Back"));
}

void EditorDocument::update(const Annotation &annotation, const QString &name)
{
    const qsizetype i = indexOf(m_state, annotation.id);
    if (i < 0)
        return;
    EditorState next = m_state;
    next.annotations[i] = annotation;
    commitIfChanged(next, name);
}

std::optional<Annotation> EditorDocument::annotation(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    const qsizetype i = indexOf(m_state, *id);
    if (i < 0)
        return std::nullopt;
    return m_state.annotations[i];
}

QSizeF EditorDocument::pointSize() const
{
    return {m_state.image.width() / m_scale, m_state.image.height() / m_scale};
}

QSizeF EditorDocument::canvasSize() const
{
    const QSizeF size = pointSize();
    const EdgeInsets &e = m_state.expansion;
    return {size.width() + e.left + e.right, size.height() + e.top + e.bottom};
}

int EditorDocument::counterNumber(const QUuid &id) const
{
    return m_state.counterNumber(id);
}

void EditorDocument::crop(const QRectF &rect)
{
    const std::optional<QRectF> r = DocumentTransforms::cropRect(rect, pointSize());
    if (!r)
        return;
    const QRect pixels = pixelsOutward(*r, m_scale).intersected(m_state.image.rect());
    const std::optional<QImage> cropped = ImageOps::crop(m_state.image, pixels);
    if (!cropped)
        return;
    EditorState next = m_state;
    next.image = *cropped;
    for (Annotation &a : next.annotations)
        a.offset(-r->x(), -r->y());
    next.expansion = {};
    commitIfChanged(next, QStringLiteral("Crop"));
}

void EditorDocument::rotate(bool clockwise)
{
    const std::optional<QImage> rotated = ImageOps::rotate(m_state.image, clockwise);
    if (!rotated)
        return;
    EditorState next = m_state;
    next.image = *rotated;
    DocumentTransforms::remapAnnotationsForRotation(next.annotations, clockwise, pointSize());
    next.expansion = DocumentTransforms::rotatedExpansion(next.expansion, clockwise);
    commitIfChanged(next, clockwise ? QStringLiteral("Rotate Right") : QStringLiteral("Rotate Left"));
    emit transformed(clockwise ? TransformKind::rotateRight : TransformKind::rotateLeft);
}

void EditorDocument::flip(bool horizontal)
{
    const std::optional<QImage> flipped = ImageOps::flip(m_state.image, horizontal);
    if (!flipped)
        return;
    EditorState next = m_state;
    next.image = *flipped;
    DocumentTransforms::remapAnnotationsForFlip(next.annotations, horizontal, pointSize());
    next.expansion = DocumentTransforms::flippedExpansion(next.expansion, horizontal);
    commitIfChanged(next, horizontal ? QStringLiteral("Flip Horizontal") : QStringLiteral("Flip Vertical"));
    emit transformed(horizontal ? TransformKind::flipH : TransformKind::flipV);
}

} // namespace quillo
