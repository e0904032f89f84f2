// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MeshGradientView.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

quint32 hex(const QColor &c)
{
    return Theme::hexFromColor(c);
}

// Compares channel by channel, by default with a tolerance of one step.
void expectNear(quint32 actual, quint32 expected, int tolerance = 1)
{
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), tolerance)
            << std::hex << actual << " vs " << expected;
}

TEST(MeshColors, CornersForOneToFourStops)
{
    constexpr quint32 a = 0xFF0000, b = 0x00FF00, c = 0x0000FF, d = 0xFFFF00, e = 0x00FFFF;
    struct Case
    {
        const char *name;
        QList<quint32> stops;
        quint32 topLeft, topRight, bottomRight, bottomLeft;
    };
    const Case cases[] = {
        {"one stop", {a}, a, a, a, a},
        {"two stops", {a, b}, a, b, b, a},
        {"three stops", {a, b, c}, a, b, c, a},
        {"four stops", {a, b, c, d}, a, b, c, d},
        {"fifth stop unused", {a, b, c, d, e}, a, b, c, d},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const auto colors = MeshGradientView::meshColors(k.stops);
        EXPECT_EQ(hex(colors[0]), k.topLeft);
        EXPECT_EQ(hex(colors[2]), k.topRight);
        EXPECT_EQ(hex(colors[8]), k.bottomRight);
        EXPECT_EQ(hex(colors[6]), k.bottomLeft);
    }
}

TEST(MeshColors, InnerColoursAreTheGivenBlends)
{
    const auto one = MeshGradientView::meshColors({0x336699});
    for (const QColor &c : one)
        EXPECT_EQ(hex(c), 0x336699u);

    // Two stops: the middle leans towards A (M is 70 % A), and the rows run from A to B.
    const auto two = MeshGradientView::meshColors({0xFF0000, 0x0000FF});
    expectNear(hex(two[4]), 0xB3004D);
    expectNear(hex(two[1]), 0x800080);
    expectNear(hex(two[3]), Theme::hexFromColor(Theme::blend(QColor(0xFF0000), 0.5, QColor(0xB3004D))));
    expectNear(hex(two[7]), Theme::hexFromColor(Theme::blend(QColor(0xFF0000), 0.55, QColor(0x0000FF))));

    // Three stops: D is A, so both left corners are A; the right middle blends B and C.
    const auto three = MeshGradientView::meshColors({0x112233, 0x445566, 0x778899});
    EXPECT_EQ(hex(three[0]), hex(three[6]));
    expectNear(hex(three[5]), Theme::hexFromColor(Theme::blend(QColor(0x445566), 0.5, QColor(0x778899))));
}

TEST(MeshAverage, AveragesEveryStop)
{
    const QColor purple = MeshGradientView::averageColor({0xFF0000, 0x0000FF});
    EXPECT_NEAR(purple.redF(), 0.5, 1e-4);
    EXPECT_NEAR(purple.greenF(), 0.0, 1e-4);
    EXPECT_NEAR(purple.blueF(), 0.5, 1e-4);
    EXPECT_EQ(purple.alphaF(), 1.0f);
    const QColor five = MeshGradientView::averageColor({0, 0, 0, 0, 0xFFFFFF});
    EXPECT_NEAR(five.redF(), 0.2, 1e-4);
    EXPECT_FALSE(MeshGradientView::averageColor({}).isValid());
}

TEST(MeshRender, CornersKeepTheirColoursAndTheFieldIsSmooth)
{
    const QList<quint32> stops = {0xFF4A1C, 0x2F9BFF, 0x7ED321, 0x8B5CF6};
    const QImage image = MeshGradientView::render(stops, QSize(400, 300), false);
    ASSERT_EQ(image.size(), QSize(400, 300));
    // Corner pixels' centres lie half a pixel inside the corners.
    expectNear(image.pixel(0, 0) & 0xFFFFFF, 0xFF4A1C, 3);
    expectNear(image.pixel(399, 0) & 0xFFFFFF, 0x2F9BFF, 3);
    expectNear(image.pixel(399, 299) & 0xFFFFFF, 0x7ED321, 3);
    expectNear(image.pixel(0, 299) & 0xFFFFFF, 0x8B5CF6, 3);
    // The middle follows the mesh's own colour there.
    const auto colors = MeshGradientView::meshColors(stops);
    expectNear(image.pixel(200, 150) & 0xFFFFFF,
               hex(MeshGradientView::colorAt(colors, QPointF(200.5 / 400, 150.5 / 300))), 4);
    // Neighbouring pixels never jump: no seams at patch borders.
    for (int y = 0; y < 300; y += 7) {
        for (int x = 1; x < 400; ++x) {
            const QRgb left = image.pixel(x - 1, y), right = image.pixel(x, y);
            ASSERT_LE(std::abs(qRed(left) - qRed(right)) + std::abs(qGreen(left) - qGreen(right)) +
                          std::abs(qBlue(left) - qBlue(right)),
                      12)
                << x << "," << y;
        }
    }
}

TEST(MeshRender, MeshPointsTakeTheirColours)
{
    const QList<quint32> stops = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    const auto colors = MeshGradientView::meshColors(stops);
    const auto &points = MeshGradientView::points();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        expectNear(hex(MeshGradientView::colorAt(colors, points[i])), hex(colors[i]));
    }
}

TEST(MeshRender, GrainIsFaintAndOnlyWhenAsked)
{
    const QList<quint32> stops = {0x808080};
    const QImage flat = MeshGradientView::render(stops, QSize(256, 256), false);
    const QImage grainy = MeshGradientView::render(stops, QSize(256, 256), true);
    int differing = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            EXPECT_EQ(flat.pixel(x, y), flat.pixel(0, 0));
            const int delta = std::abs(qRed(grainy.pixel(x, y)) - qRed(flat.pixel(x, y)));
            ASSERT_LE(delta, 3);
            differing += delta > 0;
        }
    }
    EXPECT_GT(differing, 256 * 256 / 10);
    EXPECT_EQ(MeshGradientView::grain().size(), QSize(128, 128));
    EXPECT_TRUE(MeshGradientView::render({}, QSize(10, 10), true).pixelColor(5, 5).alpha() == 0);
}

} // namespace
