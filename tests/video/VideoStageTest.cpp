// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The stage over the movie: where the picture lies, what a point hits, which presses the overlay takes and
// which reach the player view, and how often a late frame repaints it.
#include "video/VideoEffects.h"
#include "video/VideoFrameRetry.h"
#include "video/VideoStageFixture.h"
#include "video/VideoStageGeometry.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillo::test {

namespace {

void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

} // namespace

TEST(VideoStageGeometryTest, VideoRectangleAndScale)
{
    struct Case
    {
        const char *name;
        std::optional<QRectF> player;
        QSizeF picture;
        QSizeF bounds;
        QRectF rect;
        double stageWidth;
        double scale;
    };
    const double f = 400.0 / 1080;
    const Case cases[] = {
        {"wider window: bands at the sides",
         std::nullopt,
         {1920, 1080},
         {1000, 400},
         {(1000 - 1920 * f) / 2, 0, 1920 * f, 400},
         960,
         1920 * f / 960},
        {"taller window: bands above and below",
         std::nullopt,
         {400, 200},
         {400, 400},
         {0, 100, 400, 200},
         400,
         1},
        {"the player's own picture wins",
         QRectF(10, 20, 300, 150),
         {400, 200},
         {400, 400},
         {10, 20, 300, 150},
         600,
         0.5},
        {"a player without bounds falls back to the aspect",
         QRectF(5, 5, 0, 0),
         {400, 200},
         {800, 400},
         {0, 0, 800, 400},
         400,
         2},
        {"zero picture and no player: nothing", std::nullopt, {0, 0}, {800, 400}, {}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF rect = VideoStageGeometry::videoRect(c.player, c.picture, c.bounds);
        expectRect(rect, c.rect);
        EXPECT_NEAR(VideoStageGeometry(rect, c.stageWidth).scale(), c.scale, 1e-9);
    }
}

TEST(VideoStageGeometryTest, ViewAndStagePointsRoundTrip)
{
    const VideoStageGeometry geometry(QRectF(100, 20, 800, 400), 400);
    EXPECT_EQ(geometry.toView(QPointF(10, 30)), QPointF(120, 80));
    EXPECT_EQ(geometry.toStage(QPointF(120, 80)), QPointF(10, 30));
}

TEST(VideoStageGeometryTest, PreviewPatchSizesFollowFramePixelsPerPoint)
{
    // A 1920-pixel movie on a 960-point stage is k = 2; the same rule at k = 0.5 keeps 6-pixel blocks.
    EXPECT_EQ(VideoEffects::pixelateBlock(2), 20);
    EXPECT_DOUBLE_EQ(VideoEffects::blurSigma(2), 12);
    EXPECT_EQ(VideoEffects::pixelateBlock(0.5), 6);
}

TEST(VideoFrameRetryTest, AtMostTenRepaintsPerAskedTime)
{
    VideoFrameRetry retry;
    int scheduled = 0;
    for (int i = 0; i < 25; ++i)
        scheduled += retry.ask(1.5, false);
    EXPECT_EQ(scheduled, 10);
    EXPECT_TRUE(retry.ask(2.0, false)) << "a new asked time counts afresh";
    EXPECT_EQ(retry.retries(), 1);
    EXPECT_FALSE(retry.ask(2.0, true)) << "a held frame needs no repaint";
}

using VideoStageTest = VideoStageFixture;

TEST_F(VideoStageTest, CornerHandleGrabsAtEightPointsNotBeyond)
{
    const VideoAnnotation box = place(make(Tool::rect, {100, 50}, {200, 150}));
    doc.setSelection(box.shape.id);
    const VideoStageGeometry geometry = overlay->stageGeometry();
    const auto at8 = geometry.handleAt(doc, {108, 50});
    ASSERT_TRUE(at8);
    EXPECT_EQ(at8->second, (VideoStageGeometry::Handle{VideoStageGeometry::HandleKind::corner, 0}));
    EXPECT_FALSE(geometry.handleAt(doc, {108.01, 50}));
    const auto corner2 = geometry.handleAt(doc, {200, 150});
    ASSERT_TRUE(corner2);
    EXPECT_EQ(corner2->second.corner, 2);
    doc.setTime(5); // outside the span: no chrome, no handles
    EXPECT_FALSE(overlay->stageGeometry().handleAt(doc, {100, 50}));
}

TEST_F(VideoStageTest, ArrowEndpointsAreItsHandles)
{
    const VideoAnnotation arrow = place(make(Tool::arrow, {50, 50}, {250, 120}));
    doc.setSelection(arrow.shape.id);
    const VideoStageGeometry geometry = overlay->stageGeometry();
    EXPECT_EQ(geometry.handleAt(doc, {52, 50})->second.kind, VideoStageGeometry::HandleKind::start);
    EXPECT_EQ(geometry.handleAt(doc, {250, 126})->second.kind, VideoStageGeometry::HandleKind::end);
    EXPECT_FALSE(geometry.handleAt(doc, {150, 85}));
}

TEST_F(VideoStageTest, HitOrderSelectedFirstThenSpotlightsThenLatest)
{
    const VideoAnnotation arrow = place(make(Tool::arrow, {20, 100}, {380, 100}));
    const VideoAnnotation spotlight = place(make(Tool::spotlight, {150, 60}, {250, 140}));
    const VideoAnnotation lower = place(make(Tool::pixelate, {10, 10}, {90, 90}));
    const VideoAnnotation upper = place(make(Tool::blur, {50, 50}, {130, 130}));
    const VideoStageGeometry geometry = overlay->stageGeometry();
    struct Case
    {
        const char *name;
        std::optional<QUuid> selected;
        QPointF at;
        QUuid expected;
    };
    const Case cases[] = {
        {"a spotlight covering an arrow wins", std::nullopt, {200, 100}, spotlight.shape.id},
        {"unless the arrow is selected", arrow.shape.id, {200, 100}, arrow.shape.id},
        {"the later of two patches wins", std::nullopt, {70, 70}, upper.shape.id},
        {"the selected one wins in an overlap", lower.shape.id, {70, 70}, lower.shape.id},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc.setSelection(c.selected);
        const std::optional<VideoAnnotation> hit = geometry.annotationAt(doc, c.at);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->shape.id, c.expected);
    }
}

TEST_F(VideoStageTest, RectanglesAreHitNearTheirBorderPatchesAnywhere)
{
    place(make(Tool::rect, {100, 50}, {300, 150}));
    const VideoAnnotation patch = place(make(Tool::pixelate, {10, 10}, {60, 60}));
    const VideoStageGeometry geometry = overlay->stageGeometry();
    EXPECT_FALSE(geometry.annotationAt(doc, {200, 100})) << "inside, away from the border";
    EXPECT_TRUE(geometry.annotationAt(doc, {100, 100}));
    EXPECT_EQ(geometry.annotationAt(doc, {35, 35})->shape.id, patch.shape.id);
}

TEST_F(VideoStageTest, PressesTheOverlayDoesNotTakeReachThePlayerView)
{
    host.resize(600, 200); // the picture is 400 wide in the middle: bands of 100 at the sides
    const VideoAnnotation box = place(make(Tool::pixelate, {100, 50}, {200, 150}));
    struct Case
    {
        const char *name;
        Tool tool;
        QPointF at;
        bool reachesPlayer;
    };
    const Case cases[] = {
        {"a band, with a drawing tool", Tool::rect, {50, 100}, true},
        {"a band, with the select tool", Tool::select, {550, 100}, true},
        {"bare picture, select tool", Tool::select, {450, 100}, true},
        {"an annotation, select tool", Tool::select, {250, 100}, false},
        {"bare picture, a drawing tool", Tool::arrow, {450, 100}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc.setTool(c.tool);
        const int before = host.presses;
        mouse(QEvent::MouseButtonPress, c.at);
        mouse(QEvent::MouseButtonRelease, c.at);
        EXPECT_EQ(host.presses - before, c.reachesPlayer ? 1 : 0);
    }
    doc.setTool(Tool::select);
    ASSERT_TRUE(doc.annotation(box.shape.id));
    EXPECT_TRUE(overlay->takesPress({250, 100})) << "the patch itself";
    doc.setTime(5);
    EXPECT_FALSE(overlay->takesPress({250, 100})) << "a patch outside its span is not there";
}

TEST_F(VideoStageTest, WithoutConfigurationEveryPressPasses)
{
    VideoAnnotationDocument bare(EditorSettings{}, 1);
    VideoAnnotationOverlay blank(bare, &host);
    EXPECT_TRUE(blank.stageGeometry().rect().isEmpty());
    EXPECT_FALSE(blank.takesPress({100, 100}));
}

} // namespace quillo::test
