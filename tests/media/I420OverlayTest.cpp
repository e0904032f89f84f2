// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/I420Overlay.h"
#include "media/I420Frames.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quillo {
namespace {

using test::Frame;
using test::frameOf;
using test::pictureOf;

// Blocks of colour two pixels apart, as a 4:2:0 frame holds them without loss.
QImage blocks(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const QColor colours[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                              Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    for (int i = 0; i < 8; ++i)
        painter.fillRect(QRect(i * size.width() / 8 & ~1, 0, size.width() / 8 + 2, size.height()),
                         colours[i]);
    return picture;
}

// Laid into the planes, an overlay looks as it does painted over the frame's picture and encoded.
TEST(I420Overlay, LooksAsTheOverlayPaintedOverThePicture)
{
    const QSize size(96, 48);
    QImage dim(size, QImage::Format_ARGB32_Premultiplied);
    dim.fill(qRgba(0, 0, 0, 128));
    QImage mark(21, 13, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    {
        QPainter painter(&mark);
        painter.fillRect(QRect(0, 0, 21, 13), QColor(0, 0, 255, 200));
        painter.fillRect(QRect(5, 3, 9, 5), Qt::white);
    }
    // A spotlight: the same rows above and below a clear oval at odd rows, its edge soft.
    QImage spot = dim;
    {
        QPainter painter(&spot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.drawEllipse(QRect(23, 13, 41, 19));
    }
    const struct
    {
        const char *name;
        QImage image;
        QPoint origin;
    } cases[] = {{"a dimming layer over the whole frame", dim, {0, 0}},
                 {"a dimming layer with a clear oval", spot, {0, 0}},
                 {"a mark at odd coordinates", mark, {31, 17}},
                 {"a mark past the frame's corner", mark, {85, 41}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = frameOf(blocks(size));
        QImage expected = pictureOf(frame.get());
        QPainter(&expected).drawImage(c.origin, c.image);
        // As the encoder would take the painted picture: back into 4:2:0.
        expected = pictureOf(frameOf(expected).get());
        I420Overlay(c.image, c.origin, size).drawOver(frame.get());
        const QImage drawn = pictureOf(frame.get());
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 8);
    }
}

} // namespace
} // namespace quillo
