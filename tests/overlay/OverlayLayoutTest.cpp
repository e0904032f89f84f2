// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayLayout.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillo {
namespace {

const QSizeF display1440(1440, 900);

void expectPoint(QPointF actual, QPointF expected)
{
    EXPECT_DOUBLE_EQ(actual.x(), expected.x());
    EXPECT_DOUBLE_EQ(actual.y(), expected.y());
}

TEST(OverlayLayoutTest, LoupeSitsBesideThePointerAndTurnsAwayFromEdges)
{
    struct Case
    {
        const char *name;
        QPointF mouse;
        double safeTop;
        bool touch;
        QPointF origin;
    };
    const Case cases[] = {
        {"below right", {200, 200}, 0, false, {220, 220}},
        {"right edge flips left", {1400, 200}, 0, false, {1260, 220}},
        {"bottom edge flips up", {200, 880}, 0, false, {220, 710}},
        {"bottom-right corner", {1400, 880}, 0, false, {1260, 710}},
        {"exactly at the right limit stays right", {1296, 100}, 0, false, {1316, 120}},
        {"kept below the safe top", {200, 100}, 130, false, {220, 134}},
        {"touch above the finger", {1400, 880}, 0, true, {1316, 660}},
        {"touch at the left edge", {10, 500}, 0, true, {4, 280}},
        {"touch with no room above goes below", {300, 150}, 0, true, {240, 220}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(OverlayLayout::loupeOrigin(c.mouse, display1440, c.safeTop, c.touch), c.origin);
    }
}

TEST(OverlayLayoutTest, SizeLabelTextRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(OverlayLayout::sizeLabelText(QRectF(0, 0, 640, 480), {}), QStringLiteral("640 × 480"));
    EXPECT_EQ(OverlayLayout::sizeLabelText(QRectF(0, 0, 300.5, 199.4), {}), QStringLiteral("301 × 199"));
    EXPECT_EQ(OverlayLayout::sizeLabelText(std::nullopt, {511.5, 384.2}), QStringLiteral("512, 384"));
}

TEST(OverlayLayoutTest, SizeLabelPlacement)
{
    struct Case
    {
        const char *name;
        std::optional<QRectF> rect;
        bool dragging;
        QPointF mouse;
        std::optional<QPointF> loupe;
        QPointF origin;
    };
    const double W = 80;
    const Case cases[] = {
        {"readout without loupe", std::nullopt, false, {300, 300}, std::nullopt, {316, 318}},
        {"readout centred under the loupe", std::nullopt, false, {300, 300}, QPointF(320, 320), {340, 476}},
        {"under the loupe near the bottom goes above it",
         std::nullopt,
         false,
         {300, 700},
         QPointF(320, 720),
         {340, 690}},
        {"selection: right-aligned above", QRectF(100, 200, 300, 200), false, {}, std::nullopt, {320, 172}},
        {"selection at the top: inside its top-right corner",
         QRectF(100, 10, 300, 200),
         false,
         {},
         std::nullopt,
         {314, 16}},
        {"drag follows the pointer", QRectF(100, 200, 300, 200), true, {400, 400}, std::nullopt, {416, 418}},
        {"clamped to the right edge", std::nullopt, false, {1430, 100}, std::nullopt, {1356, 118}},
        {"clamped above the bottom", std::nullopt, false, {100, 895}, std::nullopt, {116, 874}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(OverlayLayout::sizeLabelOrigin(W, c.rect, c.dragging, c.mouse, c.loupe, display1440, 0),
                    c.origin);
    }
}

TEST(OverlayLayoutTest, ActionBarGoesUnderAboveOrInsideTheSelection)
{
    const QSizeF bar(300, 70); // 16 points of room on every side
    struct Case
    {
        const char *name;
        QRectF rect;
        QPointF origin;
    };
    const Case cases[] = {
        {"under", QRectF(400, 300, 200, 100), {350, 396}},
        {"20 points above the bottom: above", QRectF(400, 600, 200, 280), {350, 534}},
        {"as tall as the display: inside the bottom edge", QRectF(400, 0, 200, 900), {350, 834}},
        {"clamped at the left edge", QRectF(0, 300, 100, 100), {-8, 396}},
        {"clamped at the right edge", QRectF(1400, 300, 40, 100), {1148, 396}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(OverlayLayout::actionBarOrigin(c.rect, bar, display1440, 0), c.origin);
    }
}

TEST(OverlayLayoutTest, HintStripAndAppChip)
{
    expectPoint(OverlayLayout::hintStripOrigin({500, 74}, display1440, 0), {470, 770});
    expectPoint(OverlayLayout::hintStripOrigin({500, 74}, display1440, 80), {470, 742});
    expectPoint(OverlayLayout::hintStripOrigin({500, 74}, display1440, -1), {470, 770});

    struct Case
    {
        const char *name;
        QRectF window;
        QPointF origin;
    };
    const QSizeF chip(150, 26);
    const Case cases[] = {
        {"above the top edge", QRectF(200, 300, 400, 300), {200, 266}},
        {"no room above: inside the top-left corner", QRectF(200, 10, 400, 300), {208, 18}},
        {"window above the display: inside, below the top", QRectF(200, -50, 400, 300), {208, 8}},
        {"kept on the display at the right", QRectF(1400, 300, 400, 300), {1284, 266}},
        {"kept on the display at the left", QRectF(-100, 300, 400, 300), {6, 266}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(OverlayLayout::appChipOrigin(c.window, chip, 1440, 0), c.origin);
    }
}

TEST(OverlayLayoutTest, HandlesAreFoundByDistanceInHandleOrder)
{
    const QRectF rect(100, 100, 200, 100);
    struct Case
    {
        const char *name;
        QPointF point;
        bool touch;
        std::optional<int> handle;
    };
    const Case cases[] = {
        {"top-left", {100, 100}, false, 0},
        {"top", {200, 95}, false, 1},
        {"top-right", {305, 100}, false, 2},
        {"right", {300, 150}, false, 3},
        {"bottom-right", {300, 200}, false, 4},
        {"bottom", {200, 200}, false, 5},
        {"bottom-left", {100, 200}, false, 6},
        {"left", {100, 150}, false, 7},
        {"just out of mouse reach", {110, 100}, false, std::nullopt},
        {"within touch reach", {120, 100}, true, 0},
        {"inside, far from every handle", {150, 130}, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlayLayout::handleAt(c.point, rect, c.touch), c.handle);
    }
}

TEST(OverlayLayoutTest, CrosshairIsOneDevicePixelAndNeverUnderHalfAPoint)
{
    EXPECT_DOUBLE_EQ(OverlayLayout::crosshairThickness(1), 1);
    EXPECT_DOUBLE_EQ(OverlayLayout::crosshairThickness(2), 0.5);
    EXPECT_DOUBLE_EQ(OverlayLayout::crosshairThickness(3), 0.5);
}

TEST(OverlayLayoutTest, BadgeAndContinuousCorners)
{
    // A measured radius of 10 gives the minimum inset of 6: the centre 20 points in from the right and top.
    expectPoint(OverlayLayout::badgeCentre(400, 10), {380, 20});
    expectPoint(OverlayLayout::badgeCentre(400, 40), {374, 26});

    const QRectF rect(10, 20, 100, 60);
    EXPECT_EQ(OverlayLayout::continuousRoundedRect(rect, 0).boundingRect(), rect);
    const QPainterPath rounded = OverlayLayout::continuousRoundedRect(rect, 12);
    EXPECT_EQ(rounded.boundingRect(), rect);
    EXPECT_FALSE(rounded.contains(QPointF(11, 21))) << "the corner is cut";
    EXPECT_TRUE(rounded.contains(QPointF(60, 21)));
    // The corner never reaches past half the shorter side.
    const QPainterPath pill = OverlayLayout::continuousRoundedRect(QRectF(0, 0, 100, 20), 50);
    EXPECT_TRUE(pill.contains(QPointF(50, 10)));
    EXPECT_FALSE(pill.contains(QPointF(1, 1)));
}

TEST(OverlayLayoutTest, NarrowRepaintsAreCutIntoBandsThatTileThem)
{
    struct Case
    {
        const char *name;
        QRect rect;
        double scale;
        int bands;
        int tallest; // points
    };
    const Case cases[] = {
        {"vertical crosshair strip", {1919, 0, 3, 2160}, 1, 34, 64},
        {"the same at scale 2", {959, 0, 3, 1080}, 2, 34, 32},
        {"loupe box", {600, 500, 184, 214}, 1, 4, 64},
        {"loupe box at scale 2", {600, 500, 184, 214}, 2, 7, 32},
        {"short strip stays whole", {10, 10, 3, 64}, 1, 1, 64},
        {"wide rect stays whole", {0, 0, 3840, 2160}, 1, 1, 2160},
        {"wide at scale 2 in device pixels", {0, 0, 300, 500}, 2, 1, 500},
        {"fractional scale never makes empty bands", {0, 0, 10, 100}, 1.5, 3, 42},
        {"empty", {5, 5, 0, 0}, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QRect> bands = OverlayLayout::paintBands(c.rect, c.scale);
        ASSERT_EQ(bands.size(), c.bands);
        QRegion covered;
        int area = 0;
        int tallest = 0;
        for (const QRect &band : bands) {
            EXPECT_EQ(band.left(), c.rect.left());
            EXPECT_EQ(band.width(), c.rect.width());
            covered |= band;
            area += band.width() * band.height();
            tallest = std::max(tallest, band.height());
        }
        EXPECT_EQ(tallest, c.tallest);
        EXPECT_EQ(covered, QRegion(c.rect)) << "the bands cover the rect";
        EXPECT_EQ(area, c.rect.width() * c.rect.height()) << "and never overlap";
    }
}

} // namespace
} // namespace quillo
