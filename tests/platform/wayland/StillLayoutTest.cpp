// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/StillLayout.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// A still of the whole layout as a portal draws it at scale: every display filled with its own colour,
// and a one-pixel marker at each display's top-left corner.
QImage stillOf(const StillLayout &layout, double scale)
{
    const QRect bounds = layout.bounds();
    QImage still(qRound(bounds.width() * scale), qRound(bounds.height() * scale), QImage::Format_RGB32);
    still.fill(Qt::black);
    QPainter painter(&still);
    int hue = 0;
    for (const StillLayout::Display &display : layout.displays()) {
        const QRect r(qRound((display.points.x() - bounds.x()) * scale),
                      qRound((display.points.y() - bounds.y()) * scale),
                      qRound(display.points.width() * scale), qRound(display.points.height() * scale));
        painter.fillRect(r, QColor::fromHsv(hue, 200, 200));
        painter.fillRect(QRect(r.topLeft(), QSize(1, 1)), Qt::white);
        hue += 120;
    }
    return still;
}

} // namespace

// Each display comes out at its own pixel size, whatever scale the still was drawn at.
TEST(StillLayoutTest, CutsEachDisplayAtItsOwnPixels)
{
    const struct
    {
        const char *name;
        QList<StillLayout::Display> displays;
        QList<QSize> sizes;
    } rows[] = {
        {"1x beside 1x",
         {{"L", QRect(0, 0, 1920, 1080), 1.0}, {"R", QRect(1920, 0, 1280, 720), 1.0}},
         {QSize(1920, 1080), QSize(1280, 720)}},
        {"1x beside 2x",
         {{"L", QRect(0, 0, 1920, 1080), 1.0}, {"R", QRect(1920, 0, 1280, 720), 2.0}},
         {QSize(1920, 1080), QSize(2560, 1440)}},
        {"2x left of 1x, below the origin",
         {{"L", QRect(-1280, 200, 1280, 720), 2.0}, {"R", QRect(0, 0, 1920, 1080), 1.0}},
         {QSize(2560, 1440), QSize(1920, 1080)}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const StillLayout layout(row.displays);
        const QImage still = stillOf(layout, layout.largestScale());
        int hue = 0;
        for (qsizetype i = 0; i < row.displays.size(); ++i) {
            SCOPED_TRACE(row.displays[i].name.toStdString());
            const std::optional<QImage> cut = layout.cut(still, row.displays[i].name);
            ASSERT_TRUE(cut);
            EXPECT_EQ(cut->size(), row.sizes[i]);
            const QColor fill = QColor::fromHsv(hue, 200, 200);
            EXPECT_EQ(cut->pixel(cut->width() / 2, cut->height() / 2), fill.rgb());
            EXPECT_EQ(cut->pixel(cut->width() - 1, cut->height() - 1), fill.rgb());
            hue += 120;
        }
    }
}

// At the still's own scale a display (or a rectangle of it) is a view into the still: no pixel is copied.
TEST(StillLayoutTest, CutAtTheStillsScaleSharesItsMemory)
{
    const StillLayout layout({{"L", QRect(0, 0, 1920, 1080), 1.0}, {"R", QRect(1920, 0, 1280, 720), 2.0}});
    const QImage still = stillOf(layout, 2.0);
    const uchar *begin = still.constBits();
    const uchar *end = begin + still.sizeInBytes();
    const std::optional<QImage> right = layout.cut(still, "R", QRect(0, 0, 40, 30));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->size(), QSize(40, 30));
    EXPECT_GE(right->constBits(), begin);
    EXPECT_LT(right->constBits(), end);
    EXPECT_EQ(right->pixel(0, 0), qRgb(255, 255, 255)); // the marker at R's corner
    EXPECT_EQ(still.constBits(), begin);                // the still itself was not copied either
    // Written to, the cut detaches and leaves the still alone.
    QImage written = *right;
    written.setPixel(1, 1, qRgb(1, 2, 3));
    EXPECT_NE(still.pixel(3840 + 1, 1), qRgb(1, 2, 3));
}

TEST(StillLayoutTest, RectanglesAndUnknownDisplays)
{
    const StillLayout layout({{"L", QRect(0, 0, 100, 50), 1.0}, {"R", QRect(100, 0, 50, 50), 2.0}});
    const QImage still = stillOf(layout, 2.0);
    // A rectangle in L's own pixels (scale 1), resampled from the still's scale 2.
    const std::optional<QImage> part = layout.cut(still, "L", QRect(10, 5, 20, 10));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->size(), QSize(20, 10));
    // Beyond the display the rectangle is black.
    const std::optional<QImage> over = layout.cut(still, "R", QRect(90, 90, 20, 20));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->size(), QSize(20, 20));
    EXPECT_EQ(QColor(over->pixel(19, 19)), QColor(Qt::black));
    EXPECT_FALSE(layout.cut(still, "gone"));
    EXPECT_FALSE(layout.cut(QImage(), "L"));
    EXPECT_FALSE(layout.cut(still.copy(0, 0, 100, 100), "R")); // a still that does not cover R
}
