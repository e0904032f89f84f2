// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationTimeline.h"

#include "ui/IconButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/Motion.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "video/TrimShade.h"
#include "video/VideoAnnotationDocument.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

const Spring selectionSpring{0.16, 0.85};
constexpr double clickSlack = 1; // points: a drag this short is a click

} // namespace

VideoAnnotationTimeline::VideoAnnotationTimeline(VideoAnnotationDocument &doc, QWidget *parent)
    : QWidget(parent), m_doc(doc),
      m_play(new StyledButton(std::make_unique<IconButtonStyle>(playSize), {}, this)),
      m_shade(new TrimShade(this))
{
    setMouseTracking(true);
    m_play->setFocusPolicy(Qt::NoFocus);
    m_play->setGeometry(padding, verticalPadding, playSize, playSize);
    connect(m_play, &QAbstractButton::clicked, this, &VideoAnnotationTimeline::togglePlayRequested);
    for (auto signal :
         {&VideoAnnotationDocument::timeChanged, &VideoAnnotationDocument::durationChanged,
          &VideoAnnotationDocument::annotationsChanged, &VideoAnnotationDocument::revisionChanged})
        connect(&doc, signal, this, qOverload<>(&QWidget::update));
    connect(&doc, &VideoAnnotationDocument::annotationsChanged, this,
            &VideoAnnotationTimeline::refreshHeight);
    connect(&doc, &VideoAnnotationDocument::isPlayingChanged, this, &VideoAnnotationTimeline::refreshPlay);
    connect(&doc, &VideoAnnotationDocument::selectionChanged, this, [this] {
        m_selectionProgress = 0;
        Motion::animateView(this, "selectionProgress", 1.0, selectionSpring);
        update();
    });
    refreshPlay();
    refreshHeight();
}

QString VideoAnnotationTimeline::timeText(double seconds)
{
    // Rounded first, so 59.96 s reads 1:00.0 and never 0:60.0.
    const long long tenths = std::llround(std::max(seconds, 0.0) * 10);
    return QString::asprintf("%lld:%04.1f", tenths / 600, double(tenths % 600) / 10);
}

int VideoAnnotationTimeline::trackHeight(qsizetype count)
{
    return count == 0 ? 48 : int(std::min<qsizetype>(count, visibleRows)) * rowPitch + rowsTop;
}

QString VideoAnnotationTimeline::barLabel(const Annotation &shape)
{
    return shape.tool == Tool::text && !shape.text.isEmpty() ? shape.text : displayName(shape.tool);
}

VideoAnnotationTimeline::Mode VideoAnnotationTimeline::modeFor(double local, double barWidth)
{
    if (local <= edge)
        return Mode::start;
    return local >= barWidth - edge ? Mode::end : Mode::move;
}

VideoAnnotation VideoAnnotationTimeline::dragged(const VideoAnnotation &origin, Mode mode, double dt,
                                                 double duration)
{
    VideoAnnotation n = origin;
    switch (mode) {
    case Mode::start:
        n.start = std::min(origin.end - minimumSpan, std::max(0.0, origin.start + dt));
        break;
    case Mode::end:
        n.end = std::min(duration, std::max(origin.start + minimumSpan, origin.end + dt));
        break;
    case Mode::move: {
        const double delta = std::min(duration - origin.end, std::max(-origin.start, dt));
        n.start = origin.start + delta;
        n.end = origin.end + delta;
        break;
    }
    }
    return n;
}

std::optional<double> VideoAnnotationTimeline::followTime(Mode mode, const VideoAnnotation &retimed)
{
    switch (mode) {
    case Mode::start:
        return retimed.start;
    case Mode::end:
        return std::max(retimed.start, retimed.end - 0.05);
    case Mode::move:
        break;
    }
    return std::nullopt;
}

QString VideoAnnotationTimeline::barHelp(const VideoAnnotation &annotation)
{
    return QStringLiteral("%1: %2 \u2013 %3")
        .arg(displayName(annotation.shape.tool), timeText(annotation.start), timeText(annotation.end));
}

QRectF VideoAnnotationTimeline::trackRect() const
{
    const double x = padding + playSize + spacing + timeWidth + spacing;
    return {x, double(verticalPadding), std::max(0.0, width() - padding - x),
            double(trackHeight(m_doc.annotations().size()))};
}

std::optional<QRectF> VideoAnnotationTimeline::barRect(const QUuid &id) const
{
    const QList<VideoAnnotation> &list = m_doc.annotations();
    const QRectF track = trackRect();
    const double d = m_doc.duration();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const VideoAnnotation &a = list.at(i);
        if (a.shape.id != id)
            continue;
        // The latest annotation is the top row.
        const qsizetype row = list.size() - 1 - i;
        const double x0 = d > 0 ? a.start / d * track.width() : 0;
        const double x1 = d > 0 ? a.end / d * track.width() : 0;
        return QRectF(track.left() + x0, track.top() + rowsTop + row * rowPitch - m_scroll,
                      std::max(x1 - x0, minimumBar), barHeight);
    }
    return std::nullopt;
}

void VideoAnnotationTimeline::setSelectionProgress(qreal progress)
{
    m_selectionProgress = progress;
    update();
}

int VideoAnnotationTimeline::maximumScroll() const
{
    return int(std::max<qsizetype>(0, m_doc.annotations().size() - visibleRows)) * rowPitch;
}

void VideoAnnotationTimeline::refreshPlay()
{
    const bool playing = m_doc.isPlaying();
    m_play->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    m_play->setToolTip(playing ? tr("Pause (Space)") : tr("Play (Space)"));
}

void VideoAnnotationTimeline::refreshHeight()
{
    m_scroll = std::min(m_scroll, maximumScroll());
    setFixedHeight(trackHeight(m_doc.annotations().size()) + 2 * verticalPadding);
    update();
}

void VideoAnnotationTimeline::resizeEvent(QResizeEvent *)
{
    m_play->move(padding, verticalPadding);
    m_shade->setGeometry(trackRect().toAlignedRect());
}

void VideoAnnotationTimeline::setKeptRange(const std::optional<std::pair<double, double>> &kept)
{
    m_shade->setGeometry(trackRect().toAlignedRect());
    m_shade->setKeptRange(m_doc.duration(), kept);
}

std::optional<VideoAnnotation> VideoAnnotationTimeline::barAt(QPointF point) const
{
    const QRectF track = trackRect();
    const QRectF rows(track.left(), track.top() + rowsTop, track.width(), track.height() - rowsTop);
    if (!rows.contains(point))
        return std::nullopt;
    for (const VideoAnnotation &a : m_doc.annotations()) {
        const std::optional<QRectF> bar = barRect(a.shape.id);
        if (bar && bar->contains(point))
            return a;
    }
    return std::nullopt;
}

// Painting

void VideoAnnotationTimeline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), Theme::panel());
    painter.fillRect(QRectF(0, 0, width(), 1), Theme::separator());
    painter.setFont(Theme::monoSmallFont());
    painter.setPen(Theme::textSecondary());
    painter.drawText(QRectF(padding + playSize + spacing, verticalPadding, timeWidth, playSize),
                     Qt::AlignLeft | Qt::AlignVCenter, timeText(m_doc.time()));
    const QRectF track = trackRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill());
    painter.drawRoundedRect(QRectF(track.left(), track.top() + laneTop, track.width(), laneHeight), 5, 5);
    const QList<VideoAnnotation> &list = m_doc.annotations();
    if (list.isEmpty()) {
        painter.setFont(Theme::captionFont());
        painter.setPen(Theme::textSecondary());
        painter.drawText(QRectF(track.left(), track.top() + 28, track.width(), 16),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         tr("Draw on the video to add an annotation; it shows for 3 s from the playhead."));
    } else {
        painter.save();
        painter.setClipRect(
            QRectF(track.left(), track.top() + rowsTop, track.width(), track.height() - rowsTop));
        for (const VideoAnnotation &a : list)
            paintBar(painter, a, *barRect(a.shape.id));
        painter.restore();
        if (maximumScroll() > 0) {
            // The scroll indicator: the shown rows' share of all rows.
            const double area = track.height() - rowsTop;
            const double total = area + maximumScroll();
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::textTertiary());
            painter.drawRoundedRect(
                QRectF(width() - 6, track.top() + rowsTop + area * m_scroll / total, 3, area * area / total),
                1.5, 1.5);
        }
    }
    const double d = m_doc.duration();
    const double x = d > 0 ? track.width() * m_doc.time() / d - 1 : -1;
    painter.fillRect(QRectF(track.left() + x, track.top(), 2, track.height()), Theme::accent());
}

void VideoAnnotationTimeline::paintBar(QPainter &painter, const VideoAnnotation &annotation,
                                       const QRectF &bar) const
{
    const bool selected = m_doc.selection() == annotation.shape.id;
    const bool lit = selected || m_hover == annotation.shape.id;
    QPainterPath shape;
    shape.addRoundedRect(bar, 5, 5);
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    QColor fill = Theme::colorFromHex(annotation.shape.color);
    fill.setAlphaF(lit ? 1.0f : 0.8f);
    painter.fillPath(shape, fill);
    const QColor ink = annotation.shape.color == 0xFFFFFF ? Qt::black : Qt::white;
    double x = bar.left() + 6;
    const QPixmap symbol =
        IconLibrary::pixmap(symbolName(annotation.shape.tool), 9, ink, devicePixelRatioF());
    if (!symbol.isNull()) {
        painter.drawPixmap(QPointF(x, bar.center().y() - 4.5), symbol);
        x += 9 + 4;
    }
    painter.setFont(Theme::systemFont(10, QFont::DemiBold));
    painter.setPen(ink);
    const QRectF label(x, bar.top(), std::max(0.0, bar.right() - 6 - x), bar.height());
    painter.drawText(
        label, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(barLabel(annotation.shape), Qt::ElideRight, int(label.width())));
    if (lit) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.9f));
        for (double gripX : {bar.left() + 2.5, bar.right() - 2.5 - 2})
            painter.drawRoundedRect(QRectF(gripX, bar.center().y() - 4.5, 2, 9), 1, 1);
    }
    if (selected) {
        const double border = 2 * std::clamp(m_selectionProgress, 0.0, 1.0);
        painter.setPen(QPen(Theme::accent(), border * 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape); // clipped to the shape: the inner half shows
    }
    painter.restore();
}

// Pointer

bool VideoAnnotationTimeline::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<VideoAnnotation> bar = barAt(help->pos()))
            QToolTip::showText(help->globalPos(), barHelp(*bar), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void VideoAnnotationTimeline::scrub(double x)
{
    const QRectF track = trackRect();
    const double d = m_doc.duration();
    if (track.width() <= 0) {
        emit seekRequested(0);
        return;
    }
    emit seekRequested(std::min(d, std::max(0.0, (x - track.left()) / track.width() * d)));
}

void VideoAnnotationTimeline::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    const QRectF track = trackRect();
    // The lane takes the 2 points above it as well.
    if (point.x() >= track.left() && point.x() <= track.right() && point.y() >= track.top() &&
        point.y() < track.top() + laneTop + laneHeight) {
        m_scrubbing = true;
        scrub(point.x());
        return;
    }
    if (const std::optional<VideoAnnotation> bar = barAt(point)) {
        const QRectF rect = *barRect(bar->shape.id);
        m_drag = BarDrag{bar->shape.id, modeFor(point.x() - rect.left(), rect.width()), *bar, point.x()};
        m_doc.setSelection(bar->shape.id);
    }
}

void VideoAnnotationTimeline::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    if (m_scrubbing) {
        scrub(point.x());
        return;
    }
    if (!m_drag) {
        const std::optional<VideoAnnotation> bar = barAt(point);
        const std::optional<QUuid> hover = bar ? std::optional<QUuid>(bar->shape.id) : std::nullopt;
        if (hover != m_hover) {
            m_hover = hover;
            update();
        }
        return;
    }
    const double w = trackRect().width();
    const double d = m_doc.duration();
    if (w <= 0 || d <= 0)
        return;
    // Always from the press: the result depends only on the whole movement.
    const VideoAnnotation next =
        dragged(m_drag->origin, m_drag->mode, (point.x() - m_drag->pressX) / w * d, d);
    m_doc.liveReplace(next);
    // The playhead follows the edge as it landed, on its frame.
    if (const std::optional<double> follow = followTime(m_drag->mode, m_doc.onFrames(next)))
        emit seekRequested(*follow);
}

void VideoAnnotationTimeline::mouseReleaseEvent(QMouseEvent *event)
{
    m_scrubbing = false;
    if (!m_drag)
        return;
    const BarDrag drag = *std::exchange(m_drag, std::nullopt);
    m_doc.endLiveChange(drag.mode == Mode::move ? tr("Move in Time") : tr("Change Duration"));
    if (std::abs(event->position().x() - drag.pressX) > clickSlack)
        return;
    // A click on a bar whose span the playhead is outside of brings the playhead to it.
    if (const std::optional<VideoAnnotation> a = m_doc.annotation(drag.id); a && !m_doc.isShown(*a))
        emit seekRequested(a->start);
}

void VideoAnnotationTimeline::wheelEvent(QWheelEvent *event)
{
    const int next = std::clamp(m_scroll - event->angleDelta().y() / 120 * rowPitch, 0, maximumScroll());
    if (next != m_scroll) {
        m_scroll = next;
        update();
    }
    event->setAccepted(maximumScroll() > 0);
}

void VideoAnnotationTimeline::leaveEvent(QEvent *)
{
    if (m_hover) {
        m_hover.reset();
        update();
    }
}

} // namespace quillo
