// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/FastBlur.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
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

// Shapes whose rows or columns repeat over long stretches, where whole rows are taken at once: each must
// come out exactly as the plain passes make it, at the image's edges too.
TEST(FastBlurTest, LongStraightShapesBlurAsWhole)
{
    const auto shape = [](QSize size, QImage::Format format, const std::function<void(QPainter &)> &draw) {
        QImage image(size, format);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        draw(painter);
        return image;
    };
    const auto roundedRect = [](QRectF rect, qreal radius) {
        return [rect, radius](QPainter &p) {
            QPainterPath path;
            path.addRoundedRect(rect, radius, radius);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path, Qt::black);
        };
    };
    const auto filled = [](QRect rect, QColor colour) {
        return [rect, colour](QPainter &p) { p.fillRect(rect, colour); };
    };
    const auto stripes = [](QPainter &p) {
        // Runs of equal rows two and three long, and a lone row between them.
        for (const int y : {4, 5, 9, 10, 11, 13})
            p.fillRect(QRect(0, y, p.device()->width(), 1), QColor(0, 0, 0, 40 * (y % 5) + 20));
    };
    const struct
    {
        const char *name;
        QImage image;
        double sigma;
        FastBlur::Edges edges;
    } cases[] = {
        {"rounded shadow mask", shape({241, 163}, QImage::Format_Alpha8, roundedRect({40, 40, 161, 83}, 12)),
         9, FastBlur::Edges::transparent},
        {"mask touching every edge", shape({97, 71}, QImage::Format_Alpha8, roundedRect({0, 0, 97, 71}, 8)),
         5, FastBlur::Edges::transparent},
        {"mask touching every edge, clamped",
         shape({97, 71}, QImage::Format_Alpha8, roundedRect({0, 0, 97, 71}, 8)), 5, FastBlur::Edges::clamp},
        {"uniform image",
         shape({33, 57}, QImage::Format_Alpha8, filled({0, 0, 33, 57}, QColor(0, 0, 0, 200))), 4,
         FastBlur::Edges::transparent},
        {"uniform image, clamped", shape({33, 57}, QImage::Format_Alpha8, filled({0, 0, 33, 57}, Qt::black)),
         4, FastBlur::Edges::clamp},
        {"colour bar",
         shape({65, 49}, QImage::Format_ARGB32_Premultiplied, filled({10, 0, 30, 49}, QColor(200, 60, 30))),
         3, FastBlur::Edges::transparent},
        {"colour block, clamped",
         shape({65, 49}, QImage::Format_ARGB32_Premultiplied,
               filled({0, 12, 65, 20}, QColor(20, 160, 90, 128))),
         6, FastBlur::Edges::clamp},
        {"stripes", shape({23, 19}, QImage::Format_Alpha8, stripes), 1.5, FastBlur::Edges::transparent},
        {"stripes, boxes taller than the image", shape({23, 19}, QImage::Format_Alpha8, stripes), 14,
         FastBlur::Edges::clamp},
        {"one row", shape({40, 1}, QImage::Format_Alpha8, filled({5, 0, 20, 1}, Qt::black)), 3,
         FastBlur::Edges::transparent},
        {"one column", shape({1, 40}, QImage::Format_Alpha8, filled({0, 5, 1, 20}, Qt::black)), 3,
         FastBlur::Edges::clamp},
        {"one pixel", shape({1, 1}, QImage::Format_ARGB32_Premultiplied, filled({0, 0, 1, 1}, Qt::red)), 2,
         FastBlur::Edges::transparent},
    };
    const auto backwards = [](int count, const std::function<void(int)> &work) {
        for (int part = count - 1; part >= 0; --part)
            work(part);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = plainBlur(c.image, c.sigma, c.edges);
        EXPECT_TRUE(FastBlur::gaussian(c.image, c.sigma, c.edges) == expected);
        // Parts that end inside a run of equal rows, and parts of one row each.
        for (const int parts : {2, 5, 200})
            EXPECT_TRUE(FastBlur::gaussian(c.image, c.sigma, c.edges, parts, backwards) == expected)
                << parts << " parts";
    }
}

} // namespace
} // namespace quillo::test
