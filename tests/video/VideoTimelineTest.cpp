// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline under the movie: its heights and time texts, and its bars and lane driven by the pointer.
#include "ui/StyledButton.h"
#include "video/PlayerControlsBar.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationTimeline.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace quillo::test {

TEST(VideoTimelineRulesTest, TrackHeights)
{
    const std::pair<qsizetype, int> cases[] = {{0, 48}, {1, 48}, {3, 92}, {4, 114}, {9, 114}};
    for (const auto &[count, height] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(VideoAnnotationTimeline::trackHeight(count), height);
    }
}

TEST(VideoTimelineRulesTest, TimeTextsRoundBeforeSplittingMinutes)
{
    const std::pair<double, const char *> cases[] = {
        {0, "0:00.0"},     {-3, "0:00.0"},    {65.3, "1:05.3"},   {754.5, "12:34.5"},
        {59.96, "1:00.0"}, {59.94, "0:59.9"}, {119.99, "2:00.0"},
    };
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(VideoAnnotationTimeline::timeText(seconds), text);
    }
}

TEST(VideoTimelineRulesTest, TheFloatingClockReadsAsTheTimelineDoes)
{
    // Where the timeline reads 0:03.0 the floating bar reads 0:03, never 0:02.
    const std::pair<double, const char *> cases[] = {
        {0, "0:00"}, {2.94, "0:02"}, {2.96, "0:03"}, {59.96, "1:00"}, {3599.96, "1:00:00"},
    };
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(PlayerControlsBar::formatTime(seconds), text);
    }
}

TEST(VideoTimelineRulesTest, DragsClampAndEdgeZones)
{
    using Mode = VideoAnnotationTimeline::Mode;
    struct Case
    {
        const char *name;
        double start, end;
        Mode mode;
        double dt;
        double newStart, newEnd;
    };
    const Case cases[] = {
        {"start +4 stops 0.1 before the end", 2, 5, Mode::start, 4, 4.9, 5},
        {"end -4 stops 0.1 after the start", 2, 5, Mode::end, -4, 2, 2.1},
        {"end +3 stops at the duration", 8, 9, Mode::end, 3, 8, 10},
        {"move -3 stops at 0", 2, 5, Mode::move, -3, 0, 3},
        {"move +10 stops at the duration", 2, 5, Mode::move, 10, 7, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoAnnotation a;
        a.start = c.start;
        a.end = c.end;
        const VideoAnnotation n = VideoAnnotationTimeline::dragged(a, c.mode, c.dt, 10);
        EXPECT_NEAR(n.start, c.newStart, 1e-9);
        EXPECT_NEAR(n.end, c.newEnd, 1e-9);
    }
    EXPECT_EQ(VideoAnnotationTimeline::modeFor(7, 100), Mode::start);
    EXPECT_EQ(VideoAnnotationTimeline::modeFor(7.01, 100), Mode::move);
    EXPECT_EQ(VideoAnnotationTimeline::modeFor(93, 100), Mode::end);
    EXPECT_EQ(VideoAnnotationTimeline::modeFor(5, 10), Mode::start) << "overlapping zones: the start wins";
}

class VideoTimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.configure(400, 200, 10);
        timeline.resize(614, 100); // a track 500 points wide: 50 points a second
        timeline.show();
        Annotation shape;
        shape.tool = Tool::arrow;
        shape.color = 0x2F9BFF;
        bar = VideoAnnotation{shape, 2, 5};
        doc.setAnnotations({bar});
    }
    QPointF trackPoint(double seconds, double y) const
    {
        const QRectF track = timeline.trackRect();
        return {track.left() + seconds / 10 * track.width(), track.top() + y};
    }
    void mouse(QEvent::Type type, QPointF at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, timeline.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
        QApplication::sendEvent(&timeline, &event);
    }
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, from + (to - from) * step / 4.0);
        mouse(QEvent::MouseButtonRelease, to);
    }
    QString lastStep() { return doc.undoStack()->text(doc.undoStack()->index() - 1); }

    VideoAnnotationDocument doc{EditorSettings{}, 1};
    VideoAnnotationTimeline timeline{doc};
    VideoAnnotation bar;
};

TEST_F(VideoTimelineTest, BarsSitOnTheTrackAtTheirSpans)
{
    ASSERT_NEAR(timeline.trackRect().width(), 500, 1e-9);
    const QRectF rect = *timeline.barRect(bar.shape.id);
    EXPECT_NEAR(rect.left(), timeline.trackRect().left() + 100, 1e-9);
    EXPECT_NEAR(rect.width(), 150, 1e-9);
    EXPECT_EQ(timeline.height(), 48 + 16);
}

TEST_F(VideoTimelineTest, DraggingTheEndsRetimesAndThePlayheadFollows)
{
    QSignalSpy seeks(&timeline, &VideoAnnotationTimeline::seekRequested);
    const double barY = VideoAnnotationTimeline::rowsTop + 9;
    drag(trackPoint(5, barY) - QPointF(3, 0), trackPoint(6, barY) - QPointF(3, 0));
    EXPECT_NEAR(doc.annotations().first().end, 6, 1e-9);
    EXPECT_EQ(lastStep(), "Change Duration");
    ASSERT_FALSE(seeks.isEmpty());
    EXPECT_NEAR(seeks.last().first().toDouble(), 5.95, 1e-9) << "0.05 s before the new end";

    seeks.clear();
    drag(trackPoint(2, barY) + QPointF(3, 0), trackPoint(1, barY) + QPointF(3, 0));
    EXPECT_NEAR(doc.annotations().first().start, 1, 1e-9);
    EXPECT_NEAR(seeks.last().first().toDouble(), 1, 1e-9) << "the playhead follows the start";

    seeks.clear();
    drag(trackPoint(3, barY), trackPoint(4, barY));
    EXPECT_NEAR(doc.annotations().first().start, 2, 1e-9);
    EXPECT_NEAR(doc.annotations().first().end, 7, 1e-9);
    EXPECT_EQ(lastStep(), "Move in Time");
    EXPECT_TRUE(seeks.isEmpty()) << "a move does not seek";
    doc.undoStack()->undo();
    EXPECT_NEAR(doc.annotations().first().start, 1, 1e-9) << "one step per drag";
}

// After a move or a resize on the timeline, the stage shows the annotation on exactly the frames the export
// draws it on, wherever inside a frame the playhead stands.
TEST_F(VideoTimelineTest, MovedOrResizedTheStageAndTheExportAgreeFrameByFrame)
{
    constexpr int rate = 30;
    const double barY = VideoAnnotationTimeline::rowsTop + 9;
    struct Case
    {
        const char *name;
        QPointF from;
        double points;
    };
    for (const Case &c : {Case{"moved 7 points", trackPoint(3, barY), 7},
                          Case{"moved back 13 points", trackPoint(3, barY), -13},
                          Case{"start 7 points later", trackPoint(2, barY) + QPointF(3, 0), 7},
                          Case{"end 5 points earlier", trackPoint(5, barY) - QPointF(3, 0), -5}}) {
        SCOPED_TRACE(c.name);
        doc.setAnnotations({bar});
        doc.setFrameRate(rate);
        drag(c.from, c.from + QPointF(c.points, 0));
        const VideoAnnotation moved = doc.annotations().first();
        ASSERT_NE(moved, bar);
        for (int frame = 0; frame < 10 * rate; ++frame) {
            // The export draws frame i at i / rate.
            const bool exported = VideoAnnotation::isVisible(moved.start, moved.end, double(frame) / rate);
            for (const double within : {0.0, 0.5, 0.9}) {
                doc.setTime((frame + within) / rate);
                EXPECT_EQ(!doc.visibleAnnotations().isEmpty(), exported) << frame << " + " << within;
            }
        }
    }
}

TEST_F(VideoTimelineTest, ClicksSelectAndSeekOnlyWhenThePlayheadIsOutside)
{
    QSignalSpy seeks(&timeline, &VideoAnnotationTimeline::seekRequested);
    const QPointF middle = trackPoint(3.5, VideoAnnotationTimeline::rowsTop + 9);
    mouse(QEvent::MouseButtonPress, middle);
    mouse(QEvent::MouseButtonRelease, middle);
    EXPECT_EQ(doc.selection(), bar.shape.id);
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.last().first().toDouble(), 2);
    EXPECT_EQ(doc.undoStack()->count(), 0);

    doc.setTime(3);
    mouse(QEvent::MouseButtonPress, middle);
    mouse(QEvent::MouseButtonRelease, middle);
    EXPECT_EQ(seeks.count(), 1) << "the span holds the playhead: only selected";
}

TEST_F(VideoTimelineTest, TheLaneSeeksAtOnceAndClampsBeyondItsEnds)
{
    QSignalSpy seeks(&timeline, &VideoAnnotationTimeline::seekRequested);
    mouse(QEvent::MouseButtonPress, trackPoint(4, 10));
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_NEAR(seeks.last().first().toDouble(), 4, 1e-9);
    mouse(QEvent::MouseMove, trackPoint(14, 10));
    EXPECT_EQ(seeks.last().first().toDouble(), 10);
    mouse(QEvent::MouseMove, trackPoint(-3, 10));
    EXPECT_EQ(seeks.last().first().toDouble(), 0);
    mouse(QEvent::MouseButtonRelease, trackPoint(-3, 10));
}

TEST_F(VideoTimelineTest, PlayButtonFollowsPlaying)
{
    QSignalSpy toggles(&timeline, &VideoAnnotationTimeline::togglePlayRequested);
    EXPECT_EQ(timeline.playButton()->toolTip(), "Play (Space)");
    doc.setIsPlaying(true);
    EXPECT_EQ(timeline.playButton()->toolTip(), "Pause (Space)");
    timeline.playButton()->click();
    EXPECT_EQ(toggles.count(), 1);
}

TEST_F(VideoTimelineTest, BarHelpAndLabels)
{
    EXPECT_EQ(VideoAnnotationTimeline::barHelp(bar), QStringLiteral("Arrow: 0:02.0 \u2013 0:05.0"));
    Annotation text;
    text.tool = Tool::text;
    EXPECT_EQ(VideoAnnotationTimeline::barLabel(text), "Text");
    text.text = "Intro";
    EXPECT_EQ(VideoAnnotationTimeline::barLabel(text), "Intro");
}

TEST_F(VideoTimelineTest, MoreThanFourRowsScroll)
{
    QList<VideoAnnotation> many;
    for (int i = 0; i < 9; ++i) {
        VideoAnnotation a = bar;
        a.shape.id = QUuid::createUuid();
        many.append(a);
    }
    doc.setAnnotations(many);
    EXPECT_EQ(timeline.height(), 114 + 16);
    const QUuid first = many.first().shape.id; // the bottom row
    const double bottomBefore = timeline.barRect(first)->top();
    QWheelEvent wheel(QPointF(300, 60), timeline.mapToGlobal(QPointF(300, 60)), {}, QPoint(0, -240),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&timeline, &wheel);
    EXPECT_EQ(timeline.scrollOffset(), 44);
    EXPECT_EQ(timeline.barRect(first)->top(), bottomBefore - 44);
}

} // namespace quillo::test
