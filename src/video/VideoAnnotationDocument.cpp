// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationDocument.h"

#include "core/AssignIfChanged.h"
#include "core/CaptureResult.h"
#include "video/VideoAnnotationCommand.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillo {

namespace {

bool hasAnnotation(const QList<VideoAnnotation> &list, const QUuid &id)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const VideoAnnotation &a) { return a.shape.id == id; });
}

// The sides the stage picture gets, or none for a size that is no picture (rounded half away from zero).
std::optional<QSize> stagePixels(double width, double height)
{
    const auto fits = [](double side) {
        return std::isfinite(side) && side >= 0 && side <= VideoAnnotationDocument::maximumSide;
    };
    if (!fits(width) || !fits(height))
        return std::nullopt;
    return QSize(std::max(int(std::round(width)), 1), std::max(int(std::round(height)), 1));
}

// The stage's picture is never drawn and only its size counts, yet at 4K it is 8 MB: zeroed by calloc,
// which maps large blocks fresh from the system without writing them, its pages take no memory until written.
QImage blankPicture(QSize size)
{
    const qsizetype bytesPerLine = (qsizetype(size.width()) + 3) & ~qsizetype(3);
    void *pixels = std::calloc(std::size_t(bytesPerLine) * std::size_t(size.height()), 1);
    if (!pixels)
        return {};
    return QImage(
        static_cast<uchar *>(pixels), size.width(), size.height(), bytesPerLine, QImage::Format_Grayscale8,
        [](void *data) { std::free(data); }, pixels);
}

} // namespace

VideoAnnotationDocument::VideoAnnotationDocument(const EditorSettings &settings, double pointScale,
                                                 QObject *parent)
    : QObject(parent), m_settings(settings), m_pointScale(pointScale > 0 ? pointScale : 2),
      m_ink(settings.defaultInk), m_stroke(settings.defaultStroke), m_arrowStyle(settings.defaultArrowStyle)
{
    m_undoStack.setUndoLimit(0);
}

VideoAnnotationDocument::~VideoAnnotationDocument() = default;

double VideoAnnotationDocument::screenPointScale()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return 2;
    double largest = 0;
    for (const QScreen *screen : screens)
        largest = std::max(largest, screen->devicePixelRatio());
    return largest;
}

void VideoAnnotationDocument::setAnnotations(const QList<VideoAnnotation> &annotations)
{
    assignIfChanged(m_annotations, annotations, this, &VideoAnnotationDocument::annotationsChanged);
}

void VideoAnnotationDocument::setSelection(const std::optional<QUuid> &id)
{
    assignIfChanged(m_selection, id, this, &VideoAnnotationDocument::selectionChanged);
}

void VideoAnnotationDocument::setTool(Tool tool)
{
    assignIfChanged(m_tool, tool, this, &VideoAnnotationDocument::toolChanged);
}

void VideoAnnotationDocument::setInk(quint32 ink)
{
    assignIfChanged(m_ink, ink, this, &VideoAnnotationDocument::inkChanged);
}

void VideoAnnotationDocument::setStroke(StrokeSize stroke)
{
    assignIfChanged(m_stroke, stroke, this, &VideoAnnotationDocument::strokeChanged);
}

void VideoAnnotationDocument::setArrowStyle(ArrowStyle style)
{
    assignIfChanged(m_arrowStyle, style, this, &VideoAnnotationDocument::arrowStyleChanged);
}

void VideoAnnotationDocument::setTextPreset(TextPreset preset)
{
    assignIfChanged(m_textPreset, preset, this, &VideoAnnotationDocument::textPresetChanged);
}

void VideoAnnotationDocument::setTime(double time)
{
    assignIfChanged(m_time, time, this, &VideoAnnotationDocument::timeChanged);
}

void VideoAnnotationDocument::setDuration(double duration)
{
    assignIfChanged(m_duration, duration, this, &VideoAnnotationDocument::durationChanged);
}

void VideoAnnotationDocument::setIsPlaying(bool playing)
{
    assignIfChanged(m_isPlaying, playing, this, &VideoAnnotationDocument::isPlayingChanged);
}

void VideoAnnotationDocument::setRedactProgress(const std::optional<double> &progress)
{
    assignIfChanged(m_redactProgress, progress, this, &VideoAnnotationDocument::redactProgressChanged);
}

void VideoAnnotationDocument::setSize(const QSizeF &size)
{
    // QSizeF's own == is fuzzy; a size is a change when either side differs at all.
    if (m_size.width() == size.width() && m_size.height() == size.height())
        return;
    m_size = size;
    emit sizeChanged();
}

void VideoAnnotationDocument::setRevision(qint64 revision)
{
    assignIfChanged(m_revision, revision, this, &VideoAnnotationDocument::revisionChanged);
}

void VideoAnnotationDocument::configure(double width, double height, double duration)
{
    const std::optional<QSize> pixels = stagePixels(width, height);
    if (!pixels)
        return;
    const QImage picture = blankPicture(*pixels);
    if (picture.isNull())
        return;
    setDuration(duration);
    setSize({width / m_pointScale, height / m_pointScale});
    const auto capture = CaptureResult::create(picture, m_pointScale, CaptureResult::Kind::area);
    EditorSettings stageSettings = m_settings;
    // The stage is never shown: it keeps no background panel and no canvas growth of its own.
    stageSettings.rememberBackgroundPanel = false;
    stageSettings.autoExpandCanvas = false;
    m_stage = std::make_unique<EditorDocument>(*capture, stageSettings);
}

void VideoAnnotationDocument::setFrameRate(double rate)
{
    m_frameRate = std::isfinite(rate) && rate > 0 ? rate : 0;
}

double VideoAnnotationDocument::shownTime() const
{
    if (m_frameRate <= 0)
        return m_time;
    // A frame's own start counts as inside it, whatever the rounding of the time that reached it.
    return std::floor(m_time * m_frameRate + 1e-6) / m_frameRate;
}

VideoAnnotation VideoAnnotationDocument::onFrames(VideoAnnotation annotation) const
{
    if (m_frameRate <= 0)
        return annotation;
    const auto frameStart = [this](double seconds) {
        return std::round(seconds * m_frameRate) / m_frameRate;
    };
    annotation.start = std::max(0.0, frameStart(annotation.start));
    annotation.end = std::max(frameStart(annotation.end), annotation.start + 1 / m_frameRate);
    return annotation;
}

QList<VideoAnnotation> VideoAnnotationDocument::visibleAnnotations() const
{
    QList<VideoAnnotation> visible;
    for (const VideoAnnotation &annotation : m_annotations) {
        if (isShown(annotation))
            visible.append(annotation);
    }
    return visible;
}

std::optional<VideoAnnotation> VideoAnnotationDocument::annotation(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    for (const VideoAnnotation &annotation : m_annotations) {
        if (annotation.shape.id == *id)
            return annotation;
    }
    return std::nullopt;
}

std::pair<double, double> VideoAnnotationDocument::newAnnotationSpan() const
{
    return newAnnotationSpan(m_duration, m_time);
}

std::pair<double, double> VideoAnnotationDocument::newAnnotationSpan(double duration, double time)
{
    const double length = duration >= 0.1 ? std::min(duration, 3.0) : 0.1;
    double start = std::min(std::max(time, 0.0), std::max(duration, 0.0));
    if (duration > 0 && start + length > duration)
        start = std::max(duration - length, 0.0);
    const double end = duration > 0 ? std::min(start + length, duration) : start + length;
    return {start, end};
}

void VideoAnnotationDocument::commit(const QList<VideoAnnotation> &next, const QString &name,
                                     const QList<VideoAnnotation> &previous)
{
    // QUndoStack runs redo() on push, which is the commit itself.
    m_undoStack.push(new VideoAnnotationCommand(*this, previous, next, name));
}

void VideoAnnotationDocument::applyCommitted(const QList<VideoAnnotation> &annotations)
{
    setAnnotations(annotations);
    setRevision(m_revision + 1);
    if (m_selection && !hasAnnotation(m_annotations, *m_selection))
        setSelection(std::nullopt);
}

void VideoAnnotationDocument::add(const VideoAnnotation &annotation)
{
    const QList<VideoAnnotation> previous = m_annotations;
    QList<VideoAnnotation> next = previous;
    next.append(onFrames(annotation));
    commit(next, tr("Add %1").arg(displayName(annotation.shape.tool)), previous);
    setSelection(annotation.shape.id);
}

void VideoAnnotationDocument::remove(const QUuid &id)
{
    const QList<VideoAnnotation> previous = m_annotations;
    QList<VideoAnnotation> next = previous;
    next.removeIf([&](const VideoAnnotation &a) { return a.shape.id == id; });
    if (next.size() != previous.size())
        commit(next, tr("Delete"), previous);
}

void VideoAnnotationDocument::update(const VideoAnnotation &annotation, const QString &name)
{
    const QList<VideoAnnotation> previous = m_annotations;
    QList<VideoAnnotation> next = previous;
    const auto found = std::find_if(next.begin(), next.end(), [&](const VideoAnnotation &a) {
        return a.shape.id == annotation.shape.id;
    });
    if (found == next.end() || *found == onFrames(annotation))
        return;
    *found = onFrames(annotation);
    commit(next, name, previous);
}

void VideoAnnotationDocument::beginLiveChange()
{
    if (!m_liveBase)
        m_liveBase = m_annotations;
}

void VideoAnnotationDocument::liveReplace(const VideoAnnotation &next)
{
    beginLiveChange();
    QList<VideoAnnotation> list = m_annotations;
    for (VideoAnnotation &a : list) {
        if (a.shape.id == next.shape.id)
            a = onFrames(next);
    }
    setAnnotations(list);
    setRevision(revision() + 1);
}

void VideoAnnotationDocument::endLiveChange(const QString &name)
{
    if (!m_liveBase)
        return;
    const QList<VideoAnnotation> base = *std::exchange(m_liveBase, std::nullopt);
    const QList<VideoAnnotation> current = m_annotations;
    setAnnotations(base);
    if (current != base)
        commit(current, name, base);
}

template <typename Change> void VideoAnnotationDocument::changeSelected(Change change, const QString &name)
{
    std::optional<VideoAnnotation> selected = annotation(m_selection);
    if (!selected)
        return;
    change(selected->shape);
    update(*selected, name);
}

void VideoAnnotationDocument::applyInk(quint32 ink)
{
    setInk(ink);
    changeSelected([ink](Annotation &shape) { shape.color = ink; }, tr("Color"));
}

void VideoAnnotationDocument::applyStroke(StrokeSize stroke)
{
    setStroke(stroke);
    changeSelected([stroke](Annotation &shape) { shape.stroke = stroke; }, tr("Stroke"));
}

void VideoAnnotationDocument::applyArrowStyle(ArrowStyle style)
{
    setArrowStyle(style);
    changeSelected(
        [style](Annotation &shape) {
            if (shape.tool != Tool::arrow)
                return;
            shape.arrowStyle = style;
            if (style == ArrowStyle::curved && !shape.control)
                shape.control = shape.defaultControl();
        },
        tr("Arrow Style"));
}

void VideoAnnotationDocument::applyTextPreset(TextPreset preset)
{
    setTextPreset(preset);
    changeSelected(
        [preset](Annotation &shape) {
            if (shape.tool == Tool::text)
                shape.textPreset = preset;
        },
        tr("Text Style"));
}

} // namespace quillo
