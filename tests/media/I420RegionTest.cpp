// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/I420Region.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <cstring>

namespace quillo {
namespace {

TEST(I420Region, RectanglesWidenToEvenEdgesInsideTheFrame)
{
    const struct
    {
        const char *name;
        QRect rect;
        QSize frame;
        QRect expected;
    } cases[] = {
        {"already even", {2, 4, 6, 8}, {20, 20}, {2, 4, 6, 8}},
        {"odd edges widen outwards", {3, 5, 4, 4}, {20, 20}, {2, 4, 6, 6}},
        {"clipped to the frame", {-3, -1, 10, 30}, {20, 20}, {0, 0, 8, 20}},
        {"an odd frame keeps its last column and row", {14, 14, 10, 10}, {19, 17}, {14, 14, 5, 3}},
        {"outside the frame", {30, 30, 4, 4}, {20, 20}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(I420Region::aligned(c.rect, c.frame), c.expected);
    }
}

// A grey frame with a part taken out, painted red and put back: red there and only there, in every plane.
TEST(I420Region, APartPutBackLandsWhereItWasTaken)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 64;
    frame->height = 48;
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < (plane ? 24 : 48); ++y)
            std::memset(frame->data[plane] + y * frame->linesize[plane], plane ? 128 : 126, plane ? 32 : 64);

    const QRect rect = I420Region::aligned(QRect(11, 7, 20, 13), QSize(64, 48));
    QImage buffer;
    QImage part = I420Region::toImage(frame, rect, buffer);
    ASSERT_EQ(part.size(), rect.size());
    EXPECT_NEAR(qGray(part.pixel(3, 3)), 128, 3);
    part.fill(Qt::red);
    I420Region::write(part, rect.topLeft(), frame);

    QImage buffer2;
    const QImage whole = I420Region::toImage(frame, QRect(0, 0, 64, 48), buffer2);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb pixel = whole.pixel(x, y);
            if (rect.contains(x, y)) {
                EXPECT_GT(qRed(pixel), 230) << x << "," << y;
                EXPECT_LT(qGreen(pixel), 25) << x << "," << y;
            } else {
                EXPECT_NEAR(qRed(pixel), qGreen(pixel), 3) << x << "," << y;
            }
        }
    av_frame_free(&frame);
}

} // namespace
} // namespace quillo
