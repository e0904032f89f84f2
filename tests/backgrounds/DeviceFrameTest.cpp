// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundTestSupport.h"
#include "backgrounds/DeviceFramePainter.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace quillo {
namespace {

constexpr double tolerance = 0.001;

void expectInsets(const EdgeInsets &actual, const EdgeInsets &expected)
{
    test::expectInsets(actual, expected, tolerance);
}

void expectRect(const QRectF &actual, const QRectF &expected)
{
    test::expectRect(actual, expected, tolerance);
}

TEST(DeviceFrameTest, InsetsPerFrame)
{
    struct Case
    {
        const char *name;
        DeviceFrame device;
        QSizeF screen;
        EdgeInsets expected;
    };
    const Case cases[] = {
        // B = 24, r = 2.88, G = 28.
        {"laptop 1280 x 800", DeviceFrame::macBook, {1280, 800}, {34.08, 103.68, 54.4, 103.68}},
        // B and G at their minimums (10 and 8): r = 1.2.
        {"small laptop", DeviceFrame::macBook, {200, 100}, {14.2, 23.2, 19, 23.2}},
        // P = 17.55; the side buttons take 0.3 P more on the long sides.
        {"portrait phone", DeviceFrame::iPhone, {390, 844}, {17.55, 22.815, 17.55, 22.815}},
        {"landscape phone", DeviceFrame::iPhone, {844, 390}, {22.815, 17.55, 22.815, 17.55}},
        {"small phone: P at least 8", DeviceFrame::iPhone, {100, 150}, {8, 10.4, 8, 10.4}},
        {"tablet: T = 0.05 s", DeviceFrame::iPad, {1024, 768}, {38.4, 38.4, 38.4, 38.4}},
        {"small tablet: T at least 10", DeviceFrame::iPad, {100, 100}, {10, 10, 10, 10}},
        {"browser 600: title bar raised to 32", DeviceFrame::browser, {600, 400}, {32, 0, 0, 0}},
        {"browser 1200: 42", DeviceFrame::browser, {1200, 400}, {42, 0, 0, 0}},
        {"browser 2000: capped at 52", DeviceFrame::browser, {2000, 400}, {52, 0, 0, 0}},
        {"none", DeviceFrame::none, {100, 100}, {0, 0, 0, 0}},
        {"auto before it is resolved", DeviceFrame::automatic, {100, 100}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectInsets(DeviceFramePainter::insets(c.device, c.screen.width(), c.screen.height()), c.expected);
    }
}

TEST(DeviceFrameTest, LaptopGeometry)
{
    const QRectF screen(0, 0, 1280, 800);
    expectRect(DeviceFramePainter::laptopLid(screen), {-24, -31.2, 1328, 857.6});
    // The base hangs 0.06 w + r past the lid on each side and reaches G below the lid's rim.
    const QRectF base = DeviceFramePainter::laptopBase(screen);
    expectRect(base, {-24 - 76.8 - 2.88, 826.4 + 2.88, 1328 + 2 * (76.8 + 2.88), 28 - 2.88});
    // The body's extents are exactly the insets the layout reserves.
    const EdgeInsets insets = DeviceFramePainter::insets(DeviceFrame::macBook, 1280, 800);
    EXPECT_NEAR(base.left(), -insets.left, tolerance);
    EXPECT_NEAR(base.bottom(), 800 + insets.bottom, tolerance);
    EXPECT_NEAR(DeviceFramePainter::laptopLid(screen).top() - 2.88, -insets.top, tolerance) << "the rim";
}

TEST(DeviceFrameTest, PhoneGeometry)
{
    const QRectF portrait(0, 0, 390, 844);
    const auto buttons = DeviceFramePainter::phoneButtons(portrait);
    // Body 17.55 outside the screen; the left buttons reach E = 5.265 beyond it.
    EXPECT_NEAR(buttons[0].left(), -17.55 - 5.265, tolerance);
    EXPECT_NEAR(buttons[0].width(), 6.265, tolerance);
    EXPECT_NEAR(buttons[3].left(), 390 + 17.55, tolerance) << "the right button starts at the body's edge";
    const double g = 844 + 2 * 17.55;
    EXPECT_NEAR(buttons[1].top(), -17.55 + 0.26 * g, tolerance);
    EXPECT_NEAR(buttons[1].height(), 0.09 * g, tolerance);
    expectRect(DeviceFramePainter::phoneIsland(portrait), {195 - 58.5, 11.7, 117, 33.15});

    const QRectF landscape(0, 0, 844, 390);
    const auto sideways = DeviceFramePainter::phoneButtons(landscape);
    EXPECT_NEAR(sideways[0].top(), 390 + 17.55 - 1, tolerance) << "buttons 1-3 on the bottom edge";
    EXPECT_NEAR(sideways[3].top(), -17.55 - 5.265, tolerance) << "button 4 on the top edge";
    expectRect(DeviceFramePainter::phoneIsland(landscape), {11.7, 195 - 58.5, 33.15, 117});
}

TEST(DeviceFrameTest, BrowserAddressField)
{
    struct Case
    {
        const char *name;
        double width;
        double bar;
        double field;
    };
    const Case cases[] = {
        {"600 wide: half the width", 600, 32, 300},
        {"1000 wide: 360", 1000, 35, 360},
        {"2000 wide: 0.3 w", 2000, 52, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF screen(0, 0, c.width, 300);
        EXPECT_NEAR(DeviceFramePainter::browserBarHeight(c.width), c.bar, tolerance);
        const QRectF field = DeviceFramePainter::browserAddressField(screen);
        EXPECT_NEAR(field.width(), c.field, tolerance);
        EXPECT_NEAR(field.center().x(), c.width / 2, tolerance);
        EXPECT_NEAR(field.height(), 0.56 * c.bar, tolerance);
    }
}

TEST(DeviceFrameTest, RoundedPathLimitsItsRadii)
{
    const QRectF rect(10, 10, 40, 20);
    const QPainterPath path = DeviceFramePainter::roundedPath(rect, 100, 100);
    // Radii of half the smaller side (10): the path is a stadium.
    EXPECT_TRUE(path.contains(QPointF(30, 11)));
    EXPECT_FALSE(path.contains(QPointF(11, 11))) << "the top-left corner is cut";
    EXPECT_FALSE(path.contains(QPointF(49, 29))) << "the bottom-right corner is cut";
    expectRect(path.boundingRect(), rect);

    const QPainterPath squareTop = DeviceFramePainter::roundedPath(rect, 0, 10);
    EXPECT_TRUE(squareTop.contains(QPointF(10.5, 10.5)));
    EXPECT_FALSE(squareTop.contains(QPointF(10.5, 29.5)));
}

TEST(DeviceFrameTest, ScreenFillFromOpaqueCorners)
{
    QImage clear(8, 8, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QImage oneWhite = clear;
    oneWhite.setPixel(7, 7, qRgba(255, 255, 255, 255));
    QImage mixed(8, 8, QImage::Format_RGB32);
    mixed.fill(Qt::black);
    mixed.setPixel(0, 0, qRgb(255, 0, 0));
    mixed.setPixel(7, 0, qRgb(255, 0, 0));

    struct Case
    {
        const char *name;
        QImage image;
        DeviceFrame device;
        QColor expected;
    };
    const Case cases[] = {
        {"transparent corners in a phone: black", clear, DeviceFrame::iPhone, Qt::black},
        {"transparent corners in a browser: white", clear, DeviceFrame::browser, Qt::white},
        {"one opaque white corner", oneWhite, DeviceFrame::iPhone, Qt::white},
        {"the mean of the corners", mixed, DeviceFrame::iPad, QColor(128, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor fill = DeviceFramePainter::screenFill(c.device, c.image);
        EXPECT_NEAR(fill.red(), c.expected.red(), 1);
        EXPECT_NEAR(fill.green(), c.expected.green(), 1);
        EXPECT_NEAR(fill.blue(), c.expected.blue(), 1);
    }
    EXPECT_FALSE(DeviceFramePainter::cornerColor(clear));
}

// The body drawn around a screen fills the room the layout reserved for it: every painted pixel lies
// inside screen + insets (the browser's half-point outline aside), and the room's far sides are reached.
TEST(DeviceFrameTest, BodiesFillTheirInsets)
{
    struct Case
    {
        const char *name;
        DeviceFrame device;
        QSizeF screen;
    };
    const Case cases[] = {
        {"laptop", DeviceFrame::macBook, {400, 250}},
        {"portrait phone", DeviceFrame::iPhone, {200, 420}},
        {"landscape phone", DeviceFrame::iPhone, {420, 200}},
        {"tablet", DeviceFrame::iPad, {300, 400}},
        {"browser", DeviceFrame::browser, {400, 250}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EdgeInsets insets = DeviceFramePainter::insets(c.device, c.screen.width(), c.screen.height());
        const QRectF screen(insets.left + 10, insets.top + 10, c.screen.width(), c.screen.height());
        const QRectF room = screen.adjusted(-insets.left, -insets.top, insets.right, insets.bottom);
        QImage image((room.size() + QSizeF(20, 20)).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            DeviceFramePainter::drawBody(c.device, painter, screen);
        }
        QRect painted;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    painted |= QRect(x, y, 1, 1);
        EXPECT_GE(painted.left(), int(std::floor(room.left())) - 1);
        EXPECT_GE(painted.top(), int(std::floor(room.top())) - 1);
        EXPECT_LE(painted.right(), int(std::ceil(room.right())));
        EXPECT_LE(painted.bottom(), int(std::ceil(room.bottom())));
        EXPECT_GE(painted.bottom(), int(std::floor(room.bottom())) - 1);
        EXPECT_LE(painted.left(), int(std::ceil(room.left())) + 1);
        EXPECT_GE(painted.right(), int(std::floor(room.right())) - 1);
    }
}

} // namespace
} // namespace quillo
