// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/VideoAnnotation.h"

#include <QUuid>
#include <QWidget>

#include <optional>

namespace quillo {

class StyledButton;
class TrimShade;
class VideoAnnotationDocument;

// The strip under the movie: play or pause, the playhead's time and the track, in which the whole movie
// spans the width: a scrub lane that seeks where it is pressed or dragged, one bar per annotation (the latest
// at the top, four rows shown, more scrolled) and the playhead. A bar's middle moves its span in time, its
// ends change its start or end; each drag is one undo step. The drag state lives here, keyed by the bar's
// annotation, so repaints during a drag never lose it. Main thread only.
class VideoAnnotationTimeline : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal selectionProgress READ selectionProgress WRITE setSelectionProgress)

public:
    enum class Mode { move, start, end };

    static constexpr int padding = 10;
    static constexpr int verticalPadding = 8;
    static constexpr int spacing = 8;
    static constexpr int playSize = 26;
    static constexpr int timeWidth = 52;
    static constexpr int laneTop = 2;
    static constexpr int laneHeight = 22;
    static constexpr int rowsTop = 26;
    static constexpr int rowPitch = 22;
    static constexpr int barHeight = 18;
    static constexpr int visibleRows = 4;
    static constexpr double edge = 7;          // points of the grab zone at each end of a bar
    static constexpr double minimumBar = 6;    // points
    static constexpr double minimumSpan = 0.1; // seconds

    explicit VideoAnnotationTimeline(VideoAnnotationDocument &doc, QWidget *parent = nullptr);

    // m:ss.t, rounded to tenths before the minutes are split off.
    static QString timeText(double seconds);
    static int trackHeight(qsizetype count);
    // A text's own text, else the tool's name.
    static QString barLabel(const Annotation &shape);
    // What a press local points into a bar bw points wide changes; the start wins where the zones overlap.
    static Mode modeFor(double local, double barWidth);
    // The span after dragging origin by dt seconds in a movie of duration seconds.
    static VideoAnnotation dragged(const VideoAnnotation &origin, Mode mode, double dt, double duration);
    // Where the playhead follows a retimed span; none while the span moves.
    static std::optional<double> followTime(Mode mode, const VideoAnnotation &retimed);
    static QString barHelp(const VideoAnnotation &annotation);

    // The track's rectangle in the strip.
    QRectF trackRect() const;
    // The bar of an annotation in the strip (scroll applied), or none when it is not listed.
    std::optional<QRectF> barRect(const QUuid &id) const;
    StyledButton *playButton() const { return m_play; }
    // Dims what a trim cuts away; none: nothing is trimmed.
    void setKeptRange(const std::optional<std::pair<double, double>> &kept);
    TrimShade *trimShade() const { return m_shade; }
    int scrollOffset() const { return m_scroll; }
    qreal selectionProgress() const { return m_selectionProgress; }
    void setSelectionProgress(qreal progress);

signals:
    void seekRequested(double seconds);
    void togglePlayRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct BarDrag
    {
        QUuid id;
        Mode mode = Mode::move;
        VideoAnnotation origin;
        double pressX = 0;
    };

    void refreshPlay();
    void refreshHeight();
    void scrub(double x);
    std::optional<VideoAnnotation> barAt(QPointF point) const;
    void paintBar(QPainter &painter, const VideoAnnotation &annotation, const QRectF &bar) const;
    int maximumScroll() const;

    VideoAnnotationDocument &m_doc;
    StyledButton *m_play;
    TrimShade *m_shade;
    std::optional<BarDrag> m_drag;
    bool m_scrubbing = false;
    std::optional<QUuid> m_hover;
    int m_scroll = 0;
    qreal m_selectionProgress = 1;
};

} // namespace quillo
