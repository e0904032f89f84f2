// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/FastBlur.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quillo::test {
namespace {

// Three box passes per direction written out plainly, one sample at a time.
QImage plainBlur(const QImage &source, double sigma, FastBlur::Edges edges)
{
    QImage image = source.copy();
    const int channels = image.depth() / 8;
    const auto boxes = [&](auto read, auto write, int length, int radius) {
        std::vector<int> line(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = read(i);
        const auto at = [&](int i) {
            if (i < 0)
                return edges == FastBlur::Edges::clamp ? line.front() : 0;
            if (i >= length)
                return edges == FastBlur::Edges::clamp ? line.back() : 0;
            return line[size_t(i)];
        };
        const int width = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            int sum = 0;
            for (int k = i - radius; k <= i + radius; ++k)
                sum += at(k);
            write(i, (sum + width / 2) / width);
        }
    };
    for (const int width : FastBlur::boxWidths(sigma)) {
        const int radius = width / 2;
        for (int y = 0; y < image.height(); ++y)
            for (int c = 0; c < channels; ++c)
                boxes([&](int x) { return image.constScanLine(y)[x * channels + c]; },
                      [&](int x, int v) { image.scanLine(y)[x * channels + c] = uchar(v); }, image.width(),
                      radius);
        for (int x = 0; x < image.width(); ++x)
            for (int c = 0; c < channels; ++c)
                boxes([&](int y) { return image.constScanLine(y)[x * channels + c]; },
                      [&](int y, int v) { image.scanLine(y)[x * channels + c] = uchar(v); }, image.height(),
                      radius);
    }
    return image;
}

QImage noise(QSize size, QImage::Format format, quint32 seed)
{
    QImage image(size, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar(random.bounded(256));
    }
    // Premultiplied pixels never exceed their alpha.
    if (format == QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(format);
    return image;
}

TEST(FastBlurTest, MatchesPlainBoxPassesExactly)
{
    const struct
    {
        QSize size;
        QImage::Format format;
        double sigma;
        FastBlur::Edges edges;
    } cases[] = {
        {{37, 23}, QImage::Format_Alpha8, 0.6, FastBlur::Edges::transparent},
        {{37, 23}, QImage::Format_Alpha8, 3, FastBlur::Edges::clamp},
        {{64, 9}, QImage::Format_Alpha8, 12.5, FastBlur::Edges::transparent}, // boxes wider than the image
        {{31, 40}, QImage::Format_ARGB32_Premultiplied, 2.2, FastBlur::Edges::clamp},
        {{31, 40}, QImage::Format_ARGB32_Premultiplied, 7, FastBlur::Edges::transparent},
        {{1, 5}, QImage::Format_Alpha8, 4, FastBlur::Edges::clamp},
    };
    quint32 seed = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " sigma " << c.sigma
                                        << (c.edges == FastBlur::Edges::clamp ? " clamp" : " transparent"));
        const QImage source = noise(c.size, c.format, seed++);
        const QImage expected = plainBlur(source, c.sigma, c.edges);
        const QImage blurred = FastBlur::gaussian(source, c.sigma, c.edges);
        ASSERT_EQ(blurred.format(), c.format);
        EXPECT_TRUE(blurred == expected);
        // Split into parts, more of them than there are rows or bytes in a row included, taken out of order
        // as threads would take them.
        for (const int parts : {3, 64}) {
            const auto backwards = [](int count, const std::function<void(int)> &work) {
                for (int part = count - 1; part >= 0; --part)
                    work(part);
            };
            EXPECT_TRUE(FastBlur::gaussian(source, c.sigma, c.edges, parts, backwards) == expected)
                << parts << " parts";
        }
    }
}

} // namespace
} // namespace quillo::test
