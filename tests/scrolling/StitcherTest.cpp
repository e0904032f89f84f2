// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrolling/Stitcher.h"
#include "platform/FreedMemory.h"
#include "scrolling/ScrollingTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quillo;
using namespace quillo::test;

namespace {

constexpr int pageWidth = 200;

std::optional<QImage> stitched(const QImage &source, const View &view, const QList<int> &offsets, int *height)
{
    Stitcher stitcher(view.at(source, offsets.first()));
    for (qsizetype i = 1; i < offsets.size(); ++i)
        stitcher.add(view.at(source, offsets[i]));
    *height = stitcher.height();
    return stitcher.finalImage();
}

TEST(Stitcher, FindsEveryShiftAndRebuildsThePage)
{
    const QImage source = page(pageWidth, 1200);
    const struct
    {
        const char *name;
        QList<int> offsets;
        int reached; // the page's last row in view, plus one
    } cases[] = {
        {"nothing but the first frame", {0}, 300},
        {"steady scroll", {0, 90, 180, 270, 360}, 660},
        {"uneven moves, one of a single row", {0, 37, 200, 201, 450}, 750},
        {"a frame that did not move adds nothing", {0, 100, 100, 250}, 550},
        {"scrolling back up is not taken", {0, 100, 50, 300}, 600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int height = 0;
        const std::optional<QImage> image = stitched(source, View{}, c.offsets, &height);
        ASSERT_TRUE(image);
        EXPECT_EQ(height, c.reached);
        EXPECT_TRUE(samePixels(*image, source.copy(0, 0, pageWidth, c.reached)));
    }
}

TEST(Stitcher, JoinsIntoAFormatReadersTakeWithoutACopy)
{
    // Readers of the picture (the background's colour reading, the composition, the PNG writer) take these
    // formats as they lie, where others are converted whole: for a tall capture another picture's worth of
    // memory. An opaque picture, kept whole as the capture's original, takes three bytes a pixel.
    const QImage withAlpha = page(pageWidth, 800);
    // The strips, all in memory at the end of a tall capture, take as few bytes.
    const struct
    {
        const char *name;
        QImage source;
        QImage::Format joined;
        int stripBytesPerPixel;
    } cases[] = {
        {"opaque frames", withAlpha.convertToFormat(QImage::Format_RGB32), QImage::Format_RGB888, 3},
        {"frames in a format with alpha", withAlpha, QImage::Format_ARGB32_Premultiplied, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Stitcher stitcher(View{}.at(c.source, 0));
        stitcher.add(View{}.at(c.source, 250));
        stitcher.add(View{}.at(c.source, 500));
        Stitcher::Pieces pieces = stitcher.takePieces();
        ASSERT_FALSE(pieces.strips.isEmpty());
        for (const QImage &strip : std::as_const(pieces.strips))
            EXPECT_EQ(strip.depth(), 8 * c.stripBytesPerPixel);
        const std::optional<QImage> image = Stitcher::join(std::move(pieces));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->format(), c.joined);
        EXPECT_TRUE(samePixels(*image, c.source));
    }
}

// A field of /proc/self/status in bytes (VmRSS, VmHWM); -1 where there is none.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

TEST(Stitcher, JoiningGivesEachStripBackAsItIsCopied)
{
    // The agent's allocator thresholds, as the strips meet them there.
    FreedMemory::fixThresholds();
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    if (statusBytes("VmHWM") < 0 || !peak.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no resident memory figures here";
    constexpr int width = 1024;
    constexpr int step = 448;
    const View view{512, 0, 0};
    const QImage source = page(width, view.height + 40 * step);
    qint64 pieceBytes = 0;
    Stitcher::Pieces pieces;
    {
        Stitcher stitcher(view.at(source, 0));
        for (int offset = step; offset + view.height <= source.height(); offset += step) {
            stitcher.prepareStrip();
            stitcher.add(view.at(source, offset));
        }
        ASSERT_EQ(stitcher.height(), source.height());
        pieces = stitcher.takePieces();
    }
    pieceBytes = qint64(source.sizeInBytes());
    const qint64 before = statusBytes("VmRSS");
    peak.write("5");
    peak.close();
    const std::optional<QImage> joined = Stitcher::join(std::move(pieces));
    const qint64 highest = statusBytes("VmHWM");
    ASSERT_TRUE(joined);
    EXPECT_TRUE(samePixels(*joined, source));
    // Strips and picture never all at once: the picture's pages come as the strips' go.
    EXPECT_LT(highest - before, pieceBytes / 4)
        << "peak over the strips, MB: " << (highest - before) / 1048576;
    EXPECT_LT(statusBytes("VmRSS") - before, pieceBytes / 4) << "the strips stayed resident";
}

TEST(Stitcher, FixedBarsAtTheTopAndBottomShowOnce)
{
    const QImage source = page(pageWidth, 1200);
    const View view{300, 30, 20};
    Stitcher stitcher(view.at(source, 0));
    for (int offset : {80, 160, 240})
        stitcher.add(view.at(source, offset));
    EXPECT_EQ(stitcher.header(), 30);
    EXPECT_EQ(stitcher.footer(), 20);
    const std::optional<QImage> image = stitcher.finalImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->height(), 540);
    EXPECT_EQ(stitcher.height(), 540);
    const QImage first = view.at(source, 0);
    EXPECT_TRUE(samePixels(image->copy(0, 0, pageWidth, 30), first.copy(0, 0, pageWidth, 30))) << "header";
    EXPECT_TRUE(samePixels(image->copy(0, 30, pageWidth, 490), source.copy(0, 30, pageWidth, 490))) << "page";
    EXPECT_TRUE(samePixels(image->copy(0, 520, pageWidth, 20), first.copy(0, 280, pageWidth, 20)))
        << "footer";
}

TEST(Stitcher, LeavesTheImageAsItWasForFramesThatDoNotFit)
{
    const QImage source = page(pageWidth, 1200);
    const View view;
    const QImage first = view.at(source, 0);
    const struct
    {
        const char *name;
        QImage frame;
    } cases[] = {
        {"the same frame again", first},
        {"another size", source.copy(0, 40, pageWidth, 299)},
        {"a move beyond 0.92 of the region", view.at(source, 290)},
        {"an unrelated picture", page(pageWidth, 300).mirrored(true, true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Stitcher stitcher(first);
        stitcher.add(c.frame);
        EXPECT_EQ(stitcher.height(), 300);
        const std::optional<QImage> image = stitcher.finalImage();
        ASSERT_TRUE(image);
        EXPECT_TRUE(samePixels(*image, first));
    }
}

// Signatures made by hand: one list of samples per row.
Stitcher::RowSignatures signatures(const std::vector<std::vector<int>> &rows)
{
    Stitcher::RowSignatures result;
    result.samples = rows.empty() ? 0 : int(rows.front().size());
    for (const std::vector<int> &row : rows) {
        for (int value : row)
            result.data.push_back(uint8_t(value));
    }
    return result;
}

// Row y of a page without repeats, one sample wide.
int level(int y)
{
    return 20 + (y * 67 + y * y * 13) % 180;
}

std::vector<std::vector<int>> rowsOf(int count, const std::function<std::vector<int>(int)> &row)
{
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < count; ++y)
        rows.push_back(row(y));
    return rows;
}

TEST(StitcherMatch, RulesAndThresholds)
{
    const auto plain = [](int y) { return std::vector<int>{level(y)}; };
    const auto stripes = [](int y) { return std::vector<int>{(y % 4) < 2 ? 0 : 200}; };
    const struct
    {
        const char *name;
        std::vector<std::vector<int>> last;
        std::vector<std::vector<int>> next;
        std::optional<int> shift;
        int header;
    } cases[] = {
        {"moved up by 3", rowsOf(40, plain), rowsOf(40, [](int y) { return std::vector<int>{level(y + 3)}; }),
         3, 0},
        {"the same frame", rowsOf(40, plain), rowsOf(40, plain), std::nullopt, 0},
        {"8 rows are too few", rowsOf(8, plain),
         rowsOf(8, [](int y) { return std::vector<int>{level(y + 1)}; }), std::nullopt, 0},
        {"bars of 6 rows at each end of 20 leave too little", rowsOf(20, plain),
         rowsOf(20, [](int y) { return std::vector<int>{y < 6 || y >= 14 ? level(y) : level(y + 2)}; }),
         std::nullopt, 0},
        {"best mean of 6 per sample still fits", rowsOf(40, plain),
         rowsOf(40, [](int y) { return std::vector<int>{level(y + 3) + 6}; }), 3, 0},
        {"best mean of 7 per sample does not", rowsOf(40, plain),
         rowsOf(40, [](int y) { return std::vector<int>{level(y + 3) + 7}; }), std::nullopt, 0},
        {"equal means: the smaller shift wins", rowsOf(40, stripes),
         rowsOf(40, [&](int y) { return stripes(y + 2); }), 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Stitcher::Match> found = Stitcher::match(signatures(c.last), signatures(c.next));
        ASSERT_EQ(found.has_value(), c.shift.has_value());
        if (found) {
            EXPECT_EQ(found->shift, *c.shift);
            EXPECT_EQ(found->header, c.header);
        }
    }
}

TEST(StitcherMatch, ARowIsTheSameUpToOneStepPerSample)
{
    // Two samples per row; the top row of the new frame differs from the old one's by the given sum.
    const auto lastRow = [](int y) { return std::vector<int>{level(y), level(y + 50)}; };
    const struct
    {
        const char *name;
        std::vector<int> topChange;
        int header;
    } cases[] = {{"a difference of 2 is the same row", {1, 1}, 1}, {"3 is not", {1, 2}, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto next = rowsOf(40, [&](int y) {
            if (y > 0)
                return lastRow(y + 3);
            std::vector<int> top = lastRow(0);
            top[0] += c.topChange[0];
            top[1] += c.topChange[1];
            return top;
        });
        const std::optional<Stitcher::Match> found =
            Stitcher::match(signatures(rowsOf(40, lastRow)), signatures(next));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->header, c.header);
        EXPECT_EQ(found->shift, 3);
    }
}

TEST(StitcherSignatures, OneSampleEveryWidthOver160Pixels)
{
    const struct
    {
        int width;
        int samples;
    } cases[] = {{150, 150}, {160, 160}, {1000, 167}, {1920, 160}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const std::optional<ImageOps::Bitmap> bitmap = ImageOps::bitmap(page(c.width, 3));
        ASSERT_TRUE(bitmap);
        const Stitcher::RowSignatures rows = Stitcher::rowSignatures(*bitmap);
        EXPECT_EQ(rows.samples, c.samples);
        EXPECT_EQ(rows.rows(), 3);
    }
    QImage grey(10, 1, QImage::Format_RGBA8888_Premultiplied);
    grey.fill(QColor(100, 150, 200));
    const Stitcher::RowSignatures rows = Stitcher::rowSignatures(*ImageOps::bitmap(grey));
    EXPECT_EQ(rows.row(0)[0], (299 * 100 + 587 * 150 + 114 * 200) / 1000);
}

// A control that stays put while the page scrolls under it (a floating button) is drawn once, where the
// last frame shows it, instead of once per step down the image.
TEST(StitcherStrip, AStaticOverlayTakesThePixelsOfTheNextFrame)
{
    const QImage source = page(pageWidth, 1200);
    const auto withButton = [&](int offset) {
        QImage frame = View{}.at(source, offset);
        QPainter(&frame).fillRect(150, 200, 30, 30, Qt::red);
        return frame;
    };
    Stitcher stitcher(withButton(0));
    stitcher.add(withButton(100));
    stitcher.add(withButton(200));
    const std::optional<QImage> image = stitcher.finalImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->height(), 500);
    int redRows = 0;
    for (int y = 0; y < image->height(); ++y)
        redRows += image->pixelColor(160, y) == QColor(Qt::red);
    EXPECT_EQ(redRows, 30) << "the button once, from the last frame";
    EXPECT_EQ(image->pixelColor(160, 400), QColor(Qt::red));
}

} // namespace
