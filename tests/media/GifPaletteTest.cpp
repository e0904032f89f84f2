// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifPalette.h"
#include "media/GifColourSet.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace quillo {
namespace {

// Screen-like content: flat panels, a gradient and text, so that the palette is full and dithering matters.
QImage screenLike(QSize size)
{
    QImage image(size, QImage::Format_RGBX8888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 140));
    gradient.setColorAt(1, QColor(240, 180, 60));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(20, 20, size.width() / 2, size.height() / 2), QColor(245, 245, 245));
    painter.setPen(Qt::black);
    for (int line = 0; line < 6; ++line)
        painter.drawText(QPoint(30, 40 + line * 14), QStringLiteral("Palette %1 maps alike").arg(line));
    return image;
}

// A palette is shared by frames the pool maps at the same time; whichever thread maps a frame, and however
// many map at once, the indices and colours are the same, for a full palette and for a single colour.
TEST(GifPalette, EveryThreadMapsAFrameAlike)
{
    QImage flat(64, 32, QImage::Format_RGBX8888);
    flat.fill(QColor(90, 90, 90));
    for (const QImage &frame : {screenLike(QSize(320, 180)), flat}) {
        auto palette = GifPalette::make(frame, frame.rect());
        ASSERT_TRUE(palette);
        const auto first = (*palette)->map(frame, frame.rect());
        ASSERT_TRUE(first);
        std::vector<std::future<Result<GifFramePixels>>> mapped;
        for (int i = 0; i < 6; ++i)
            mapped.push_back(
                std::async(std::launch::async, [&] { return (*palette)->map(frame, frame.rect()); }));
        for (auto &m : mapped) {
            const Result<GifFramePixels> pixels = m.get();
            ASSERT_TRUE(pixels);
            EXPECT_EQ(pixels->palette, first->palette);
            EXPECT_EQ(pixels->indices, first->indices);
        }
    }
}

TEST(GifColourSet, SharesOutsideCountOnlyColoursTheOtherSetLacks)
{
    QImage a(100, 10, QImage::Format_RGBX8888);
    a.fill(QColor(10, 200, 30));
    QImage b = a;
    // Ten of a thousand pixels in a colour a lacks; one more only a few levels off a's colour (same bin).
    QPainter(&b).fillRect(QRect(0, 0, 10, 1), QColor(200, 10, 30));
    b.setPixelColor(50, 5, QColor(12, 201, 31));
    EXPECT_DOUBLE_EQ(GifColourSet(b, b.rect()).shareOutside(GifColourSet(a, a.rect())), 0.01);
    EXPECT_DOUBLE_EQ(GifColourSet(a, a.rect()).shareOutside(GifColourSet(b, b.rect())), 0.0);
    // Only the rectangle counts.
    EXPECT_DOUBLE_EQ(GifColourSet(b, QRect(0, 1, 100, 9)).shareOutside(GifColourSet(a, a.rect())), 0.0);
    // Colours counted in bins of 5 bits a channel.
    EXPECT_EQ(GifColourSet(a, a.rect()).colourCount(), 1);
    EXPECT_EQ(GifColourSet(b, b.rect()).colourCount(), 2);
}

} // namespace
} // namespace quillo
