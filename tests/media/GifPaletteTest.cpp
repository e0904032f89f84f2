// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifPalette.h"
#include "media/GifColourSet.h"
#include "media/GifDither.h"
#include "media/GifNearestColour.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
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

// The remembered answers are the palette's nearest entries, also after the table has grown and after it
// has started afresh; a tie goes to the lower index.
TEST(GifNearestColour, RemembersTheNearestEntryForEveryColour)
{
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(
            {std::uint8_t(i * 37 % 256), std::uint8_t(i * 91 % 256), std::uint8_t(i * 13 % 256)});
    colours[200] = colours[10]; // the same colour twice: index 10 answers
    auto nearestByHand = [&](int r, int g, int b) {
        int best = 1 << 30, index = 0;
        for (int i = 0; i < int(colours.size()); ++i) {
            const int d = (r - colours[i][0]) * (r - colours[i][0]) +
                          (g - colours[i][1]) * (g - colours[i][1]) +
                          (b - colours[i][2]) * (b - colours[i][2]);
            if (d < best)
                best = d, index = i;
        }
        return index;
    };
    GifNearestColour nearest(colours);
    auto askAll = [&](int stepR, int stepG, int stepB) {
        for (int r = 0; r < 256; r += stepR)
            for (int g = 0; g < 256; g += stepG)
                for (int b = 0; b < 256; b += stepB)
                    if (nearest.nearest(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)) !=
                        nearestByHand(r, g, b))
                        return ::testing::AssertionFailure() << "colour " << r << "," << g << "," << b;
        return ::testing::AssertionSuccess();
    };
    // 65,536 colours: the table grows three times; asked again, every answer comes from it.
    EXPECT_TRUE(askAll(8, 8, 4));
    EXPECT_TRUE(askAll(8, 8, 4));
    // 572,416 more: past its largest size the table starts afresh, and answers as before.
    EXPECT_TRUE(askAll(3, 2, 5));
    EXPECT_TRUE(askAll(8, 8, 4));
    EXPECT_EQ(nearest.nearest(colours[10][0], colours[10][1], colours[10][2]), 10);
}

// Colours the palette holds stay flat (one index, no speckle), a colour between two entries is dithered to
// its tone on average, and a frame in another byte order or with the rectangle elsewhere maps alike.
TEST(GifDither, KeepsFlatAreasFlatAndGradientsInTone)
{
    const std::vector<std::array<std::uint8_t, 3>> colours{{0, 0, 0}, {100, 100, 100}, {200, 200, 200}};
    struct Case
    {
        const char *name;
        QColor fill;
        double meanGrey; // of the colours shown
        bool flat;
    };
    for (const Case &c :
         std::vector<Case>{{"a palette colour", QColor(100, 100, 100), 100, true},
                           {"a colour a level off one", QColor(101, 101, 101), 100, true},
                           {"a quarter of the way between two", QColor(125, 125, 125), 125, false},
                           {"half way between two", QColor(150, 150, 150), 150, false}}) {
        SCOPED_TRACE(c.name);
        QImage image(64, 48, QImage::Format_RGBX8888);
        image.fill(c.fill);
        GifNearestColour nearest(colours);
        std::vector<std::uint8_t> indices(64 * 48);
        GifDither::remap(image, image.rect(), nearest, indices.data(), {});
        double sum = 0;
        for (std::uint8_t index : indices)
            sum += colours[index][0];
        // Light dithering moves the tone well towards the colour (the nearest entry alone is 25 and 50 off).
        EXPECT_NEAR(sum / double(indices.size()), c.meanGrey, c.flat ? 0.0 : 20.0);
        EXPECT_EQ(
            std::all_of(indices.begin(), indices.end(), [&](std::uint8_t i) { return i == indices[0]; }),
            c.flat);
    }
    // One palette, three ways to hand it the same pixels.
    const QImage frame = screenLike(QSize(160, 90));
    auto palette = GifPalette::make(frame, frame.rect());
    ASSERT_TRUE(palette);
    const QRect rect(16, 8, 100, 60);
    const auto inPlace = (*palette)->map(frame, rect);
    const auto otherOrder = (*palette)->map(frame.convertToFormat(QImage::Format_RGB32), rect);
    QImage moved(200, 120, QImage::Format_RGBX8888);
    moved.fill(Qt::red);
    QPainter(&moved).drawImage(QPoint(40, 30), frame.copy(rect));
    const auto elsewhere = (*palette)->map(moved, QRect(QPoint(40, 30), rect.size()));
    ASSERT_TRUE(inPlace && otherOrder && elsewhere);
    EXPECT_EQ(otherOrder->indices, inPlace->indices);
    EXPECT_EQ(elsewhere->indices, inPlace->indices);
}

// Against what the GIF already shows, pixels showing their colour are left transparent and only what changed
// is written; the shown picture then holds the frame as a reader composes it.
TEST(GifPalette, PixelsAlreadyShownStayTransparent)
{
    const QImage first = screenLike(QSize(160, 90));
    auto palette = GifPalette::make(first, first.rect());
    ASSERT_TRUE(palette);
    QImage shown;
    const auto drawnFirst = (*palette)->map(first, first.rect(), &shown);
    ASSERT_TRUE(drawnFirst);
    EXPECT_EQ(drawnFirst->transparent, -1);
    ASSERT_EQ(shown.size(), first.size());

    QImage second = first.copy();
    const QRect box(100, 60, 20, 10);
    QPainter(&second).fillRect(box, QColor(245, 245, 245)); // the panel's colour: the palette holds it
    const QImage before = shown.copy();
    const auto drawnSecond = (*palette)->map(second, second.rect(), &shown);
    ASSERT_TRUE(drawnSecond);
    ASSERT_EQ(drawnSecond->transparent, int(drawnSecond->palette.size()));
    const auto transparent = std::uint8_t(drawnSecond->transparent);
    int writtenOutside = 0;
    for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x) {
            const std::uint8_t index = drawnSecond->indices[std::size_t(y * second.width() + x)];
            const QRgb composed = index == transparent ? before.pixel(x, y) : [&] {
                const auto &c = drawnSecond->palette[index];
                return qRgb(c[0], c[1], c[2]);
            }();
            ASSERT_EQ(shown.pixel(x, y), composed) << x << "," << y;
            writtenOutside += index != transparent && !box.contains(x, y);
        }
    // Only the box's edge may nudge a neighbour's dithering.
    EXPECT_LE(writtenOutside, 20);
    EXPECT_EQ(shown.pixel(box.center()), qRgb(245, 245, 245));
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
