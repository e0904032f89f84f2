// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/VideoTrackEncoder.h"
#include "I420Frames.h"
#include "media/FrameCompositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace quillo {
namespace {

// Every byte of the three planes, row by row (the padding at the end of a row left out).
bool samePlanes(const AVFrame &a, const AVFrame &b)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane ? (a.width + 1) / 2 : a.width;
        const int height = plane ? (a.height + 1) / 2 : a.height;
        for (int y = 0; y < height; ++y)
            if (std::memcmp(a.data[plane] + y * a.linesize[plane], b.data[plane] + y * b.linesize[plane],
                            std::size_t(width)) != 0)
                return false;
    }
    return true;
}

// Bands of a frame converted one after another make the picture the whole frame makes, an odd last row
// and a last band shorter than the rest included.
TEST(VideoTrackEncoderTest, BandsConvertAsTheWholeFrame)
{
    for (const QSize size : {QSize(38, 37), QSize(40, 48), QSize(6, 17)}) {
        QImage frame(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                frame.setPixel(x, y,
                               qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 29) % 256, (x * y * 3) % 256));
        const test::Frame whole = test::frameOf(frame);
        const test::Frame banded = test::frameOf(QImage(size, QImage::Format_RGB32));
        ASSERT_TRUE(whole && banded);
        VideoTrackEncoder::convertToI420(frame, whole.get());
        for (int first = 0; first < size.height(); first += FrameCompositor::bandRows) {
            const int rows = std::min(FrameCompositor::bandRows, size.height() - first);
            const QImage band(frame.constScanLine(first), size.width(), rows, frame.bytesPerLine(),
                              QImage::Format_RGB32);
            VideoTrackEncoder::convertRows(band, first, banded.get());
        }
        EXPECT_TRUE(samePlanes(*whole, *banded)) << size.width() << "x" << size.height();
    }
}

} // namespace
} // namespace quillo
