// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/BackdropPixels.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// Every channel of every pixel random (alpha opaque), so each rounding case of the blend shows up.
QImage noise(QSize size, quint32 seed, QImage::Format format = QImage::Format_RGB32)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image.convertToFormat(format);
}

struct Canvas
{
    QSize size;
    QImage::Format format = QImage::Format_RGB32;
    double ratio = 1;
    QPointF offset = {};
};

QImage canvasImage(const Canvas &canvas)
{
    QImage image = noise(canvas.size, 7, canvas.format);
    image.setDevicePixelRatio(canvas.ratio);
    return image;
}

TEST(BackdropPixelsTest, CopyDimmedGivesQPaintersPixelsForCopyingThenDimming)
{
    const struct
    {
        const char *name;
        Canvas canvas;
        QRect rect; // in points
        QColor dim;
    } cases[] = {
        {"part of the buffer", {{120, 80}}, QRect(3, 5, 37, 19), QColor::fromRgbF(0, 0, 0, 0.45f)},
        {"premultiplied buffer",
         {{120, 80}, QImage::Format_ARGB32_Premultiplied},
         QRect(0, 0, 120, 80),
         QColor::fromRgbF(0, 0, 0, 0.45f)},
        {"two pixels a point",
         {{120, 80}, QImage::Format_RGB32, 2},
         QRect(2, 3, 41, 30),
         QColor(0, 0, 0, 115)},
        {"moved painter",
         {{120, 80}, QImage::Format_RGB32, 1, QPointF(7, 4)},
         QRect(1, 2, 50, 30),
         QColor(0, 0, 0, 20)},
        {"coloured dim", {{120, 80}}, QRect(0, 0, 120, 80), QColor(40, 80, 120, 200)},
        {"split across threads", {{1400, 800}}, QRect(0, 0, 1400, 800), QColor::fromRgbF(0, 0, 0, 0.45f)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double s = c.canvas.ratio;
        QImage still = noise(c.canvas.size, 3);
        still.setDevicePixelRatio(s);
        QImage expected = canvasImage(c.canvas);
        {
            QPainter painter(&expected);
            painter.translate(c.canvas.offset);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(
                QRectF(c.rect), still,
                QRectF(c.rect.x() * s, c.rect.y() * s, c.rect.width() * s, c.rect.height() * s));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.fillRect(c.rect, c.dim);
        }
        QImage drawn = canvasImage(c.canvas);
        {
            QPainter painter(&drawn);
            painter.translate(c.canvas.offset);
            ASSERT_TRUE(BackdropPixels::copyDimmed(painter, c.rect, still, c.dim));
        }
        EXPECT_EQ(drawn, expected);
    }
}

TEST(BackdropPixelsTest, FillGivesQPaintersPixelsOnWholeDevicePixels)
{
    const struct
    {
        const char *name;
        Canvas canvas;
        QRectF rect;
        QColor color;
    } cases[] = {
        {"translucent line down the buffer", {{90, 1200}}, QRectF(30, 0, 2, 1200), QColor(10, 132, 255, 140)},
        {"translucent line across", {{90, 60}}, QRectF(0, 17, 90, 1), QColor(255, 59, 48, 140)},
        {"opaque box", {{90, 60}}, QRectF(5, 6, 20, 10), QColor(200, 30, 90)},
        {"half a point at two pixels a point",
         {{90, 60}, QImage::Format_RGB32, 2},
         QRectF(10.5, 0, 0.5, 30),
         QColor(10, 132, 255, 140)},
        {"nothing to draw", {{90, 60}}, QRectF(0, 0, 90, 60), QColor(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected = canvasImage(c.canvas);
        {
            QPainter painter(&expected);
            painter.fillRect(c.rect, c.color);
        }
        QImage drawn = canvasImage(c.canvas);
        {
            QPainter painter(&drawn);
            ASSERT_TRUE(BackdropPixels::fill(painter, c.rect, c.color));
        }
        EXPECT_EQ(drawn, expected);
    }
}

TEST(BackdropPixelsTest, RefusesWhatItCannotDrawExactlyAndLeavesThePixels)
{
    const QImage still = noise({60, 40}, 3);
    const struct
    {
        const char *name;
        QImage::Format format;
        std::function<void(QPainter &)> setUp;
        QRectF rect;
        QImage still;
    } cases[] = {
        {"rotated painter", QImage::Format_RGB32, [](QPainter &p) { p.rotate(10); }, QRectF(0, 0, 20, 20),
         still},
        {"edge between pixels", QImage::Format_RGB32, [](QPainter &p) { p.translate(0.5, 0); },
         QRectF(0, 0, 20, 20), still},
        {"painter with opacity", QImage::Format_RGB32, [](QPainter &p) { p.setOpacity(0.5); },
         QRectF(0, 0, 20, 20), still},
        {"buffer of another format", QImage::Format_RGB888, [](QPainter &) {}, QRectF(0, 0, 20, 20), still},
        {"beyond the buffer", QImage::Format_RGB32, [](QPainter &) {}, QRectF(50, 30, 20, 20), still},
        {"translucent still", QImage::Format_RGB32, [](QPainter &) {}, QRectF(0, 0, 20, 20),
         still.convertToFormat(QImage::Format_ARGB32_Premultiplied)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = noise({60, 40}, 9, c.format);
        QImage image = before;
        {
            QPainter painter(&image);
            c.setUp(painter);
            const bool copied = BackdropPixels::copyDimmed(painter, c.rect.toRect(), c.still, Qt::black);
            const bool filled = c.still.format() == QImage::Format_RGB32 &&
                                BackdropPixels::fill(painter, c.rect, QColor(0, 0, 0, 100));
            EXPECT_FALSE(copied);
            EXPECT_FALSE(filled);
        }
        EXPECT_EQ(image, before);
    }
}

} // namespace
} // namespace quillo
