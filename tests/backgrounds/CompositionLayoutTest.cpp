// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundTestSupport.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/DeviceFramePainter.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillo {
namespace {

using test::expectInsets;
using test::expectRect;

constexpr double tolerance = 0.01;

BackgroundPresetData recipe(double padding, AspectPreset aspect, int alignment = 4, bool autoBalance = false)
{
    BackgroundPresetData r;
    r.padding = padding;
    r.aspect = aspect;
    r.alignment = alignment;
    r.autoBalance = autoBalance;
    return r;
}

TEST(CompositionLayoutTest, PaddingAspectAndAlignment)
{
    struct Case
    {
        const char *name;
        BackgroundPresetData recipe;
        QSizeF size;
        QSizeF canvas;
        QPointF origin;
    };
    const Case cases[] = {
        {"auto aspect: padding on every side",
         recipe(64, AspectPreset::automatic),
         {300, 200},
         {428, 328},
         {64, 64}},
        {"no padding", recipe(0, AspectPreset::automatic), {300, 200}, {300, 200}, {0, 0}},
        {"16:9 grows the width, centred",
         recipe(64, AspectPreset::sixteenNine),
         {100, 100},
         {405.333, 228},
         {152.667, 64}},
        {"16:9 with the nudge",
         recipe(64, AspectPreset::sixteenNine, 4, true),
         {100, 100},
         {405.333, 228},
         {142.027, 64}},
        {"9:16 grows the height",
         recipe(10, AspectPreset::nineSixteen),
         {100, 100},
         {120, 213.333},
         {10, 56.667}},
        {"9:16 with the nudge moves up",
         recipe(10, AspectPreset::nineSixteen, 4, true),
         {100, 100},
         {120, 213.333},
         {10, 45.467}},
        {"1:1 exact match recomputes the height",
         recipe(0, AspectPreset::square),
         {50, 50},
         {50, 50},
         {0, 0}},
        {"4:3", recipe(0, AspectPreset::fourThree), {300, 300}, {400, 300}, {50, 0}},
        {"3:2", recipe(0, AspectPreset::threeTwo), {300, 300}, {450, 300}, {75, 0}},
        {"X post is 16:9", recipe(0, AspectPreset::xPost), {90, 90}, {160, 90}, {35, 0}},
        {"Mac App Store is 1.6", recipe(0, AspectPreset::appStore), {100, 100}, {160, 100}, {30, 0}},
        {"alignment 0: top left",
         recipe(64, AspectPreset::sixteenNine, 0),
         {100, 100},
         {405.333, 228},
         {64, 64}},
        {"alignment 2: top right",
         recipe(64, AspectPreset::sixteenNine, 2),
         {100, 100},
         {405.333, 228},
         {241.333, 64}},
        {"alignment 8: bottom right",
         recipe(10, AspectPreset::nineSixteen, 8),
         {100, 100},
         {120, 213.333},
         {10, 103.333}},
        {"alignment 6 with auto balance: no nudge",
         recipe(10, AspectPreset::nineSixteen, 6, true),
         {100, 100},
         {120, 213.333},
         {10, 103.333}},
        {"auto aspect with auto balance: no nudge",
         recipe(64, AspectPreset::automatic, 4, true),
         {100, 100},
         {228, 228},
         {64, 64}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CompositionLayout layout = BackgroundRenderer::layout(c.recipe, c.size);
        EXPECT_TRUE(layout.enabled);
        EXPECT_NEAR(layout.canvas.width(), c.canvas.width(), tolerance);
        EXPECT_NEAR(layout.canvas.height(), c.canvas.height(), tolerance);
        expectRect(layout.content, QRectF(c.origin, c.size));
    }
}

TEST(CompositionLayoutTest, FixedWidthPresetsKeepTheirRatio)
{
    for (const AspectPreset preset : {AspectPreset::xPost, AspectPreset::appStore}) {
        SCOPED_TRACE(enumLabel(preset).toStdString());
        const CompositionLayout layout = BackgroundRenderer::layout(recipe(64, preset), {1280, 800});
        EXPECT_NEAR(layout.canvas.width() / layout.canvas.height(), *aspectRatio(preset), 1e-9);
        EXPECT_EQ(exportCanvasWidth(preset), preset == AspectPreset::xPost ? 1200 : 2880);
    }
}

TEST(CompositionLayoutTest, BackgroundOffIsTheScreenshotAlone)
{
    BackgroundPresetData r = recipe(64, AspectPreset::sixteenNine);
    r.enabled = false;
    r.device = DeviceFrame::macBook;
    const CompositionLayout layout = BackgroundRenderer::layout(r, {300, 200}, {5, 5, 5, 5});
    EXPECT_EQ(layout, (CompositionLayout{{300, 200}, {0, 0, 300, 200}, false}));
}

TEST(CompositionLayoutTest, AutoBalanceTrimCountsAsPadding)
{
    // A 400 x 300 screenshot with a 20-point border, padding 10: the border is cut by the canvas edge.
    const EdgeInsets trim{20, 20, 20, 20};
    const CompositionLayout balanced =
        BackgroundRenderer::layout(recipe(10, AspectPreset::automatic, 4, true), {400, 300}, trim);
    EXPECT_NEAR(balanced.canvas.width(), 380, tolerance);
    EXPECT_NEAR(balanced.canvas.height(), 280, tolerance);
    expectRect(balanced.content, {-10, -10, 400, 300});

    const CompositionLayout ignored =
        BackgroundRenderer::layout(recipe(10, AspectPreset::automatic, 4, false), {400, 300}, trim);
    expectRect(ignored.content, {10, 10, 400, 300});

    BackgroundPresetData withDevice = recipe(10, AspectPreset::automatic, 4, true);
    withDevice.device = DeviceFrame::iPad;
    const CompositionLayout framed = BackgroundRenderer::layout(withDevice, {400, 300}, trim);
    const double T = 15; // 0.05 x 300
    expectRect(framed.content, {10 + T, 10 + T, 400, 300});
    EXPECT_NEAR(framed.canvas.width(), 400 + 2 * T + 20, tolerance);
}

TEST(CompositionLayoutTest, DeviceInsetsWidenTheCanvas)
{
    BackgroundPresetData r = recipe(0, AspectPreset::automatic);
    r.device = DeviceFrame::macBook;
    const CompositionLayout layout = BackgroundRenderer::layout(r, {1280, 800});
    // B = 24, r = 2.88, G = 28: top 34.08, sides 103.68, bottom 54.4.
    EXPECT_NEAR(layout.canvas.width(), 1280 + 2 * 103.68, tolerance);
    EXPECT_NEAR(layout.canvas.height(), 800 + 34.08 + 54.4, tolerance);
    expectRect(layout.content, {103.68, 34.08, 1280, 800});
}

TEST(CompositionLayoutTest, StoredValuesAreBoundedOnReading)
{
    struct Case
    {
        const char *name;
        double padding, corners, inset, shadow;
        double expectedPadding, expectedCorners, expectedInset, expectedShadow;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"in range", 64, 12, 2, 0.35, 64, 12, 2, 0.35},
        {"a preset beyond the slider stays", 250, 40, 6, 1, 250, 40, 6, 1},
        {"huge", 1e9, 1e9, 1e9, 5, BackgroundRenderer::maxPadding, BackgroundRenderer::maxCorners,
         BackgroundRenderer::maxInset, 1},
        {"negative", -50, -1, -3, -0.5, 0, 0, 0, 0},
        {"not a number", nan, nan, nan, nan, 0, 0, 0, 0},
        {"infinite", inf, inf, -inf, inf, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData r;
        r.padding = c.padding;
        r.corners = c.corners;
        r.inset = c.inset;
        r.shadow = c.shadow;
        const BackgroundPresetData b = BackgroundRenderer::bounded(r);
        EXPECT_EQ(b.padding, c.expectedPadding);
        EXPECT_EQ(b.corners, c.expectedCorners);
        EXPECT_EQ(b.inset, c.expectedInset);
        EXPECT_EQ(b.shadow, c.expectedShadow);
        // The layout reads the bounded value: a canvas of finite, limited size.
        const CompositionLayout layout = BackgroundRenderer::layout(r, {100, 100});
        EXPECT_NEAR(layout.canvas.width(), 100 + 2 * c.expectedPadding, tolerance);
    }
}

TEST(CompositionLayoutTest, AutomaticDeviceByAspectRatio)
{
    struct Case
    {
        const char *name;
        std::optional<DeviceFrame> device;
        QSizeF size;
        bool enabled;
        std::optional<DeviceFrame> expected;
    };
    const Case cases[] = {
        {"phone-shaped", DeviceFrame::automatic, {390, 844}, true, DeviceFrame::iPhone},
        {"tablet-shaped", DeviceFrame::automatic, {1024, 768}, true, DeviceFrame::iPad},
        {"laptop-shaped", DeviceFrame::automatic, {1440, 900}, true, DeviceFrame::macBook},
        {"height below 1: the width is the ratio",
         DeviceFrame::automatic,
         {0.5, 0.5},
         true,
         DeviceFrame::iPhone},
        {"browser only when asked", DeviceFrame::browser, {390, 844}, true, DeviceFrame::browser},
        {"none", DeviceFrame::none, {100, 100}, true, std::nullopt},
        {"absent", std::nullopt, {100, 100}, true, std::nullopt},
        {"background off", DeviceFrame::macBook, {100, 100}, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData r;
        r.device = c.device;
        r.enabled = c.enabled;
        EXPECT_EQ(DeviceFramePainter::resolved(r, c.size.width(), c.size.height()), c.expected);
    }
}

QImage bordered(QSize pixels, int border, QColor outside, QColor inside)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(outside);
    QPainter(&image).fillRect(image.rect().adjusted(border, border, -border, -border), inside);
    return image;
}

TEST(CompositionLayoutTest, ContentInsetsFindTheUniformBorder)
{
    struct Case
    {
        const char *name;
        QImage image;
        double scale;
        EdgeInsets expected;
    };
    QImage lopsided = bordered({200, 100}, 0, Qt::white, Qt::white);
    QPainter(&lopsided).fillRect(QRect(30, 10, 150, 85), Qt::darkBlue); // top 10, left 30, bottom 5, right 20
    QImage nearlyWhite = bordered({100, 100}, 10, QColor(253, 254, 255), Qt::black);
    nearlyWhite.setPixel(0, 50, qRgb(255, 255, 255)); // within 3 of the corner colour
    const Case cases[] = {
        {"20-point border at scale 2", bordered({800, 600}, 40, Qt::white, Qt::red), 2, {20, 20, 20, 20}},
        {"different sides", lopsided, 1, {10, 30, 5, 20}},
        {"a border wider than 15 % is cut at 15 %",
         bordered({100, 100}, 30, Qt::white, Qt::red),
         1,
         {15, 15, 15, 15}},
        {"uniform image: 15 % a side", bordered({100, 40}, 0, Qt::gray, Qt::gray), 1, {6, 15, 6, 15}},
        {"near colours match", nearlyWhite, 1, {10, 10, 10, 10}},
        {"no border", bordered({100, 100}, 0, Qt::red, Qt::red).copy(0, 0, 100, 100), 1, {15, 15, 15, 15}},
        {"1 x 1", bordered({1, 1}, 0, Qt::red, Qt::red), 1, {0, 0, 0, 0}},
        {"scaled down to 800: counted in image pixels",
         bordered({1600, 400}, 80, Qt::white, Qt::red),
         1,
         {60, 80, 60, 80}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectInsets(BackgroundRenderer::contentInsets(c.image, c.scale), c.expected);
    }
    EXPECT_EQ(BackgroundRenderer::contentInsets(QImage(), 1), EdgeInsets{});
}

} // namespace
} // namespace quillo
