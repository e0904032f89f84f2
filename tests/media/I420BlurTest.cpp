// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/I420Blur.h"
#include "imaging/FastBlur.h"
#include "media/I420Frames.h"
#include "media/I420Region.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quillo {
namespace {

using test::frameOf;
using test::pictureOf;

// Sharp detail a blur must wash out: coloured blocks, thin lines and text.
QImage detailed(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(235, 235, 240));
    QPainter painter(&picture);
    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::black, QColor(250, 200, 0)};
    for (int i = 0; i < 5; ++i)
        painter.fillRect(QRect(i * size.width() / 5, size.height() / 2, size.width() / 10, size.height() / 3),
                         colours[i]);
    for (int x = 0; x < size.width(); x += 7)
        painter.fillRect(QRect(x, 0, 2, size.height() / 3), Qt::black);
    painter.setPen(Qt::darkBlue);
    painter.drawText(QRect(4, size.height() / 3, size.width(), 20), QStringLiteral("Secret 12345 token"));
    return picture;
}

// The blur in the frame's planes looks as the blur of the picture in colour (FastBlur with clamped edges,
// as the export made it before), and leaves every sample outside its rectangle as it was.
TEST(I420Blur, LooksAsTheColourBlurAndTouchesNothingElse)
{
    const QSize size(160, 96);
    const struct
    {
        const char *name;
        QRect rect;
        double sigma;
        double meanError;
        int worstError;
    } cases[] = {{"odd edges inside the frame", {13, 9, 61, 57}, 6, 2, 16},
                 {"against the frame's corner", {100, 40, 60, 56}, 6, 2, 16},
                 // At a small sigma the colour blur's blocky chroma (each sample drawn over 2 x 2 pixels
                 // before blurring) still shows; the planes' blur is the smoother one.
                 {"a small sigma", {30, 20, 80, 50}, 1.5, 4, 24}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const test::Frame frame = frameOf(detailed(size));
        const test::Frame untouched = frameOf(detailed(size));
        const QRect area = I420Region::aligned(c.rect, size);

        QImage expected = pictureOf(frame.get());
        const QImage blurred = FastBlur::gaussian(expected.copy(area), c.sigma, FastBlur::Edges::clamp)
                                   .convertToFormat(QImage::Format_RGB32);
        QPainter(&expected).drawImage(area.topLeft(), blurred);
        expected = pictureOf(frameOf(expected).get());

        I420Blur().blur(frame.get(), c.rect, c.sigma);
        const QImage drawn = pictureOf(frame.get());
        int worst = 0;
        double total = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                total += d;
            }
        EXPECT_LE(total / (area.width() * area.height()), c.meanError);
        EXPECT_LE(worst, c.worstError);

        for (int plane = 0; plane < 3; ++plane) {
            const int shift = plane == 0 ? 0 : 1;
            const QRect inPlane(area.x() >> shift, area.y() >> shift, (area.width() + shift) >> shift,
                                (area.height() + shift) >> shift);
            for (int y = 0; y < (size.height() + shift) >> shift; ++y)
                for (int x = 0; x < (size.width() + shift) >> shift; ++x) {
                    if (inPlane.contains(x, y))
                        continue;
                    const int at = y * frame->linesize[plane] + x;
                    ASSERT_EQ(frame->data[plane][at], untouched->data[plane][at])
                        << plane << " " << x << "," << y;
                }
        }
    }
}

} // namespace
} // namespace quillo
