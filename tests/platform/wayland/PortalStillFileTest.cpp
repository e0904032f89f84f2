// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PortalStillFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillo;

namespace {

QString writeStill(const QString &path, const QSize &size = QSize(8, 6))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    EXPECT_TRUE(image.save(path, "PNG"));
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

// The portal's address is outside input: only a local regular file is read, never through a link.
TEST(PortalStillFileTest, OnlyLocalRegularFilesAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime asked = QDateTime::currentDateTimeUtc().addSecs(-5);
    const QString real = dir.filePath("real.png");
    writeStill(real);
    ASSERT_TRUE(QFile::link(real, dir.filePath("link.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    QFile notImage(dir.filePath("text.png"));
    ASSERT_TRUE(notImage.open(QIODevice::WriteOnly));
    notImage.write("not a picture");
    notImage.close();
    const struct
    {
        const char *name;
        QString uri;
    } rows[] = {
        {"http address", QStringLiteral("http://example.com/still.png")},
        {"file on another host", QStringLiteral("file://server/tmp/still.png")},
        {"relative path", QStringLiteral("file:still.png")},
        {"a link to a still", QUrl::fromLocalFile(dir.filePath("link.png")).toString()},
        {"a folder", QUrl::fromLocalFile(dir.filePath("folder")).toString()},
        {"a device", QStringLiteral("file:///dev/zero")},
        {"missing", QUrl::fromLocalFile(dir.filePath("missing.png")).toString()},
        {"not a picture", QUrl::fromLocalFile(dir.filePath("text.png")).toString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const PortalStillFile::Loaded loaded = PortalStillFile::load(row.uri, asked);
        EXPECT_TRUE(loaded.image.isNull());
        EXPECT_FALSE(loaded.error.isEmpty());
    }
    // What a link pointed at is still there.
    EXPECT_TRUE(QFile::exists(real));
}

// The still is removed once read, when it is ours and written for this request; an older file, or one that
// is not ours to judge, stays.
TEST(PortalStillFileTest, RemovesOnlyTheStillOfThisRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.png");

    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QString uri = writeStill(path, QSize(32, 16));
    const PortalStillFile::Loaded fresh = PortalStillFile::load(uri, before);
    EXPECT_EQ(fresh.image.size(), QSize(32, 16));
    EXPECT_EQ(QColor(fresh.image.pixel(3, 3)), QColor(10, 200, 30));
    EXPECT_TRUE(fresh.removed);
    EXPECT_FALSE(QFile::exists(path));

    writeStill(path);
    const PortalStillFile::Loaded stale =
        PortalStillFile::load(uri, QDateTime::currentDateTimeUtc().addSecs(60));
    EXPECT_FALSE(stale.image.isNull());
    EXPECT_FALSE(stale.removed);
    EXPECT_TRUE(QFile::exists(path));
}

// A still larger than the decoding limit is refused before its pixels are allocated.
TEST(PortalStillFileTest, HugeStillIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A PNG header announcing 60000 x 60000 pixels: 13 GiB decoded.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    png += QByteArray::fromHex("0000ea600000ea600806000000");
    png += QByteArray(4, '\0');
    QFile file(dir.filePath("huge.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    const PortalStillFile::Loaded loaded = PortalStillFile::load(
        QUrl::fromLocalFile(file.fileName()).toString(), QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(loaded.image.isNull());
    EXPECT_FALSE(loaded.error.isEmpty());
}

// The portal's PNG, read by the fast reader, and files only Qt's reader covers: the image Qt's reader gives,
// and the file's bytes kept; a damaged still is an error, with no image (not the rows read before the damage)
// and nothing kept.
TEST(PortalStillFileTest, StillsDecodeAsQtReadsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile fixture(QStringLiteral(QUILLO_IMAGING_FIXTURES "/portal-still.png"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray portal = fixture.readAll();
    QImage palette(37, 11, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(0, 0, 0), qRgb(250, 20, 40), qRgb(20, 90, 250)});
    for (int y = 0; y < palette.height(); ++y)
        std::fill_n(palette.scanLine(y), palette.width(), uchar(y % 3));
    QByteArray paletteBytes;
    {
        QBuffer buffer(&paletteBytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(palette.save(&buffer, "PNG"));
    }
    // A byte of the image data changed, its chunk's checksum left as it was.
    const auto damagedCopy = [](QByteArray bytes, qsizetype into) {
        const qsizetype at = bytes.indexOf("IDAT") + 4 + into;
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool decodes;
    } rows[] = {
        {"the portal's capture program's file", portal, true},
        {"a palette file, for Qt's reader", paletteBytes, true},
        {"image data whose checksum fails", damagedCopy(portal, 100), false},
        {"a palette file's damaged image data, for Qt's reader", damagedCopy(paletteBytes, 8), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(dir.filePath("still.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes);
        file.close();
        const PortalStillFile::Loaded loaded = PortalStillFile::load(
            QUrl::fromLocalFile(file.fileName()).toString(), QDateTime::currentDateTimeUtc().addSecs(-5));
        if (!row.decodes) {
            EXPECT_TRUE(loaded.image.isNull());
            EXPECT_TRUE(loaded.bytes.isEmpty());
            EXPECT_FALSE(loaded.error.isEmpty());
            continue;
        }
        const QImage qt = QImage::fromData(row.bytes, "PNG");
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(loaded.image.format(), qt.format());
        EXPECT_TRUE(loaded.image == qt);
        EXPECT_EQ(loaded.image.colorSpace(), qt.colorSpace());
        EXPECT_EQ(loaded.image.dotsPerMeterX(), qt.dotsPerMeterX());
        EXPECT_EQ(loaded.bytes, row.bytes);
        EXPECT_EQ(loaded.format, QByteArray("png"));
    }
}
