// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PortalStillFile.h"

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
