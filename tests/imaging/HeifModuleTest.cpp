// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// libheif and its codecs are mapped on first HEIC use only. This program links no libheif itself: what
// /proc/self/maps shows, the HEIC module brought.
#include "imaging/HeifCodec.h"
#include "imaging/ImageOps.h"
#include "support/MappedLibraries.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// libheif, its codecs and the module as this process maps them.
QStringList mappedHeifLibraries()
{
    return mappedLibraries({"/libheif.", "/libx265.", "/libde265.", "/libquillo_heif."});
}

QFile fixture(const char *name)
{
    return QFile(QStringLiteral(QUILLO_IMAGING_FIXTURES "/") + QLatin1String(name));
}

TEST(HeifModuleTest, AnIdleProgramMapsNoLibheifUntilAHeicImageIsWritten)
{
    ASSERT_EQ(mappedHeifLibraries(), QStringList()) << "mapped before any image was touched";

    // What the agent does without HEIC: other images written and read, files sniffed (a HEIC one too).
    QImage image(32, 24, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const Result<QByteArray> png = ImageOps::encode(image, FileFormat::png, 1);
    ASSERT_TRUE(png);
    EXPECT_TRUE(ImageOps::decode(*png));
    QFile heic = fixture("heic-hidden-size.heic");
    ASSERT_TRUE(heic.open(QIODevice::ReadOnly));
    EXPECT_TRUE(HeifCodec::recognizes(heic.read(64)));
    EXPECT_FALSE(HeifCodec::recognizes(*png));
    EXPECT_FALSE(HeifCodec::moduleLoaded());
    EXPECT_EQ(mappedHeifLibraries(), QStringList()) << "mapped while idle";

    // Writing a HEIC image loads the module, and with it libheif; the image reads back.
    const Result<QByteArray> written = ImageOps::encode(image, FileFormat::heic, 1);
    if (!HeifCodec::canEncode())
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    ASSERT_TRUE(written) << written.error().detail.toStdString();
    EXPECT_TRUE(HeifCodec::moduleLoaded());
    EXPECT_TRUE(mappedHeifLibraries().contains(QStringLiteral("/libheif.")));
    EXPECT_TRUE(mappedHeifLibraries().contains(QStringLiteral("/libquillo_heif.")));
    const Result<QImage> read = ImageOps::decode(*written);
    ASSERT_TRUE(read) << read.error().detail.toStdString();
    EXPECT_EQ(read->size(), image.size());
}

} // namespace
} // namespace quillo
