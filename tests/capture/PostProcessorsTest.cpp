// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipelineTestSupport.h"

#include "capture/FrameProcessor.h"
#include "capture/ScaleProcessor.h"

using namespace quillo;
using namespace quillo::test;

namespace {

using Kind = CaptureResult::Kind;

class PostProcessorsTest : public PipelineFixture
{
};

TEST_F(PostProcessorsTest, scaleRoundsPointSizesHalvesAwayFromZero)
{
    struct Case
    {
        const char *name;
        QSize pixels;
        double scale;
        bool setting;
        QSize expected;
        double expectedScale;
    };
    const QList<Case> cases = {
        {"301 x 200 at 2: 150.5 rounds up", {301, 200}, 2, true, {151, 100}, 1},
        {"at scale 1 nothing changes", {301, 200}, 1, true, {301, 200}, 1},
        {"at scale 1.5", {301, 200}, 1.5, true, {201, 133}, 1},
        {"setting off", {301, 200}, 2, false, {301, 200}, 2},
        {"too small to reduce: kept", {1, 1}, 3, true, {1, 1}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_preferences.setScaleRetinaTo1x(c.setting);
        const auto result = screenshot(patterned(c.pixels.width(), c.pixels.height()), c.scale);
        ASSERT_TRUE(waitFor(pipeline().postProcess(result)));
        EXPECT_EQ(result->image().size(), c.expected);
        EXPECT_EQ(result->scale(), c.expectedScale);
        EXPECT_EQ(result->original()->size(), c.expected) << "the original stays at the image's scale";
    }
}

TEST_F(PostProcessorsTest, scaleReducesASeparateOriginalOnItsOwnSize)
{
    const auto result = screenshot(patterned(120, 80), 2);
    result->setOriginal(patterned(100, 60)); // a background was composed around the original
    ScaleProcessor::reduceToPoints(*result);
    EXPECT_EQ(result->image().size(), QSize(60, 40));
    EXPECT_EQ(result->original()->size(), QSize(50, 30));

    // Still the same image: the original becomes the very same reduced image.
    const auto shared = screenshot(patterned(120, 80), 2);
    shared->setOriginal(shared->image());
    ScaleProcessor::reduceToPoints(*shared);
    EXPECT_EQ(shared->original()->cacheKey(), shared->image().cacheKey());
}

TEST_F(PostProcessorsTest, frameHairlineGoesOnlyWhereItBelongs)
{
    struct Case
    {
        const char *name;
        Kind kind;
        bool background;
        bool presented;
        bool setting;
        bool framed;
    };
    const QList<Case> cases = {
        {"area", Kind::area, false, false, true, true},
        {"fullscreen", Kind::fullscreen, false, false, true, true},
        {"window without background keeps its edge", Kind::window, false, false, true, false},
        {"window on a background", Kind::window, true, false, true, true},
        {"combined all-displays image", Kind::fullscreen, false, true, true, false},
        {"setting off", Kind::area, false, false, false, false},
    };
    const QImage white = [] {
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_preferences.setAddFrame(c.setting);
        CaptureResult::Fields fields;
        fields.presented = c.presented;
        const auto result = screenshot(white, 1, c.kind, fields);
        if (c.background)
            result->setBackground(BackgroundPresetData());
        ASSERT_TRUE(waitFor(pipeline().postProcess(result)));
        const QImage image = result->image();
        ASSERT_EQ(image.size(), white.size());
        // Black at 18 % over white: 255 x 0.82 = 209 on the outermost ring only.
        for (const QPoint edge : {QPoint(0, 0), QPoint(39, 10), QPoint(20, 19)}) {
            const int red = qRed(image.pixel(edge));
            if (c.framed)
                EXPECT_NEAR(red, 209, 2) << edge.x() << "," << edge.y();
            else
                EXPECT_EQ(red, 255);
        }
        EXPECT_EQ(qRed(image.pixel(1, 1)), 255) << "inside the ring";
    }
}

TEST_F(PostProcessorsTest, processingKeepsTheUnprocessedImageAsTheOriginal)
{
    m_preferences.setAddFrame(true);
    const QImage captured = patterned();
    const auto result = screenshot(captured);
    ASSERT_TRUE(waitFor(pipeline().postProcess(result)));
    EXPECT_EQ(result->original()->cacheKey(), captured.cacheKey());
    EXPECT_NE(result->image().cacheKey(), captured.cacheKey());
}

} // namespace
