// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Without the HEIC module (this program's run path names a folder that holds none), HEIC is an error that
// names the module, never a crash; other formats are untouched.
#include "imaging/HeifCodec.h"
#include "imaging/ImageOps.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillo {
namespace {

QImage sample()
{
    QImage image(32, 24, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

TEST(HeifWithoutModuleTest, WritingHeicFailsNamingTheModule)
{
    EXPECT_FALSE(HeifCodec::canEncode());
    EXPECT_EQ(HeifCodec::encode(sample(), 72, 80), std::nullopt);
    const Result<QByteArray> written = ImageOps::encode(sample(), FileFormat::heic, 1);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, Error::Kind::unavailable);
    EXPECT_TRUE(written.error().detail.contains(QStringLiteral("libquillo_heif.so")))
        << written.error().detail.toStdString();
    EXPECT_TRUE(ImageOps::encode(sample(), FileFormat::png, 1));
}

TEST(HeifWithoutModuleTest, ReadingHeicAnswersNoImage)
{
    QFile file(QStringLiteral(QUILLO_IMAGING_FIXTURES "/heic-hidden-size.heic"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(HeifCodec::recognizes(bytes));
    EXPECT_EQ(HeifCodec::decode(bytes, qint64(1) << 26), std::nullopt);
    EXPECT_EQ(HeifCodec::announcedSize(bytes), std::nullopt);
    EXPECT_FALSE(ImageOps::decode(bytes));
    EXPECT_FALSE(HeifCodec::moduleLoaded());
}

} // namespace
} // namespace quillo
