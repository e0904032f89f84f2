// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationDrawing.h"
#include "video/VideoAnnotationDocument.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// A white target 40 points larger than the 100 x 50 point stage on every side, one pixel per point, so
// that what spills over the picture's edge shows.
struct VideoAnnotationDrawingTest : ::testing::Test
{
    static constexpr int margin = 40;
    VideoAnnotationDocument document{EditorSettings{}, 1};
    QImage target{100 + 2 * margin, 50 + 2 * margin, QImage::Format_ARGB32_Premultiplied};

    VideoAnnotationDrawingTest()
    {
        document.configure(100, 50, 5);
        target.fill(Qt::white);
    }

    void draw(const QList<VideoAnnotation> &annotations,
              const VideoAnnotationDrawing::EffectImageProvider &provider = {})
    {
        QPainter painter(&target);
        painter.translate(margin, margin);
        VideoAnnotationDrawing::drawVideoAnnotations(annotations, *document.stage(), painter, provider, 1);
    }
    QColor at(int x, int y) const { return target.pixelColor(x + margin, y + margin); }

    static VideoAnnotation make(Tool tool, QPointF from, QPointF to, quint32 color = 0xFF0000)
    {
        return {Annotation::make(tool, from, to, color, StrokeSize::l), 0, 5};
    }
};

TEST_F(VideoAnnotationDrawingTest, AnEmptyListDrawsNothing)
{
    const QImage before = target;
    draw({});
    EXPECT_EQ(target, before);
}

TEST_F(VideoAnnotationDrawingTest, PatchesWithoutAPictureAreGreyAndClippedToThePicture)
{
    draw({make(Tool::blur, {-20, -20}, {30, 20}), make(Tool::pixelate, {200, 10}, {240, 30})});
    const int grey = qRound(VideoAnnotationDrawing::placeholderGrey * 255);
    const struct
    {
        const char *name;
        QPoint point;
        int value;
    } probes[] = {{"inside", {10, 10}, grey},
                  {"spilled past the left edge", {-10, 10}, 255},
                  {"spilled past the top edge", {10, -10}, 255},
                  {"beyond its right side", {35, 10}, 255},
                  {"a patch wholly outside", {99, 20}, 255}};
    for (const auto &p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_NEAR(at(p.point.x(), p.point.y()).red(), p.value, 1);
    }
}

TEST_F(VideoAnnotationDrawingTest, APatchShowsTheProvidersPicture)
{
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    draw({make(Tool::pixelate, {10, 10}, {40, 30})}, [&](const VideoAnnotation &) { return red; });
    EXPECT_EQ(at(20, 20), QColor(Qt::red));
    EXPECT_EQ(at(45, 20), QColor(Qt::white));
}

TEST_F(VideoAnnotationDrawingTest, SpotlightsLeaveTheirUnionUndimmedAndDimTheRestOnce)
{
    draw({make(Tool::spotlight, {10, 10}, {40, 40}), make(Tool::spotlight, {30, 10}, {60, 40})});
    const int dimmed = qRound(255 * (1 - VideoAnnotationDrawing::dimmingAlpha));
    const struct
    {
        const char *name;
        QPoint point;
        int value;
    } probes[] = {{"first only", {15, 25}, 255},   {"both", {35, 25}, 255},
                  {"second only", {55, 25}, 255},  {"outside both", {80, 25}, dimmed},
                  {"above both", {35, 3}, dimmed}, {"beyond the picture", {120, 25}, 255}};
    for (const auto &p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_NEAR(at(p.point.x(), p.point.y()).red(), p.value, 1);
    }
}

TEST_F(VideoAnnotationDrawingTest, WithoutASpotlightNothingIsDimmed)
{
    draw({make(Tool::rect, {60, 5}, {90, 45})});
    EXPECT_EQ(at(10, 25), QColor(Qt::white));
}

TEST_F(VideoAnnotationDrawingTest, ArrowsLieAboveTheDimmingAndPatchesBelowIt)
{
    draw({make(Tool::filledRect, {70, 20}, {95, 30}, 0x0000FF), make(Tool::spotlight, {5, 5}, {30, 45}),
          make(Tool::blur, {40, 20}, {60, 30})});
    // The filled rectangle is drawn after the dimming: full blue outside the spotlight.
    EXPECT_EQ(at(85, 25), QColor(Qt::blue));
    // The patch is under it: grey darkened once.
    const int patch =
        qRound(VideoAnnotationDrawing::placeholderGrey * 255 * (1 - VideoAnnotationDrawing::dimmingAlpha));
    EXPECT_NEAR(at(50, 25).red(), patch, 2);
}

} // namespace
} // namespace quillo
