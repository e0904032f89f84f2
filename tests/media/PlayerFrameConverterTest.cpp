// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PlayerFrameConverter.h"
#include "media/MediaProbe.h"
#include "media/MovieFrameReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quillo {
namespace {

// The mean difference of all channels, 0 to 255; -1 for pictures of different sizes.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// Colourful test pictures in the matrix and range given, ten frames a second.
QString clip(const QTemporaryDir &dir, const QString &matrix, const QString &range, const QString &format)
{
    const QString path = dir.filePath(matrix + range + ".mp4");
    const bool made = test::MediaProbe::ffmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=10:duration=0.8", "-vf",
         QStringLiteral("scale=out_color_matrix=%1:out_range=%2")
             .arg(matrix == "smpte170m" ? "bt601" : matrix, range),
         "-colorspace", matrix, "-color_range", range, "-pix_fmt", format, "-c:v", "libx264", path});
    return made ? path : QString();
}

TEST(PlayerFrameConverterTest, ColoursMatchTheAccurateReaderInEachMatrixAndRange)
{
    QTemporaryDir dir;
    for (const auto &[matrix, range, format] :
         {std::tuple{"bt709", "tv", "yuv420p"}, std::tuple{"smpte170m", "tv", "yuv420p"},
          std::tuple{"bt470bg", "pc", "yuvj420p"}, std::tuple{"bt709", "pc", "yuv420p"}}) {
        SCOPED_TRACE(std::string(matrix) + " " + range);
        const QString path = clip(dir, matrix, range, format);
        ASSERT_FALSE(path.isEmpty());
        auto reader = MovieFrameReader::open(path);
        ASSERT_TRUE(reader);
        const auto accurate = (*reader)->frame(0.35);
        ASSERT_TRUE(accurate);
        const auto decoded = (*reader)->decodedFrame(0.35);
        ASSERT_TRUE(decoded);
        PlayerFrameConverter converter;
        // The view's shape differs from the picture's: the view picture keeps the proportions.
        const auto pictures = converter.convert(**decoded, QSize(200, 90));
        ASSERT_TRUE(pictures);
        EXPECT_EQ(pictures->view.size(), QSize(160, 90));
        // On these colours the right matrix is within 1.2 to 3.5 levels on average (libyuv's limited-range
        // BT.709 table is the farthest), BT.601 read as BT.709 7.7.
        EXPECT_LT(meanDifference(pictures->full, accurate->image), 5.0);
        const QImage smaller =
            accurate->image.scaled(160, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(pictures->view, smaller), 8.0);
    }
}

TEST(PlayerFrameConverterTest, APictureStillHeldIsNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString path = clip(dir, "bt709", "tv", "yuv420p");
    ASSERT_FALSE(path.isEmpty());
    auto reader = MovieFrameReader::open(path);
    ASSERT_TRUE(reader);
    PlayerFrameConverter converter;
    const auto first = converter.convert(**(*reader)->decodedFrame(0), QSize(160, 90));
    ASSERT_TRUE(first);
    const QImage heldFull = first->full;
    const QImage heldView = first->view;
    const QImage fullBefore = heldFull.copy();
    const QImage viewBefore = heldView.copy();
    // More frames than the converter keeps spares for, each let go at once.
    for (int i = 1; i < 8; ++i)
        ASSERT_TRUE(converter.convert(**(*reader)->decodedFrame(i / 10.0), QSize(160, 90)));
    EXPECT_EQ(heldFull, fullBefore);
    EXPECT_EQ(heldView, viewBefore);
}

} // namespace
} // namespace quillo
