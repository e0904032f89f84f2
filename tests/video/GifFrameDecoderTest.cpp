// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/GifFrameDecoder.h"
#include "video/VideoEditorFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillo {
namespace {

QString written(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

TEST(GifFrameDecoderTest, FramesAreKeptInsideTheBudget)
{
    test::VideoEditorFixture fixture;
    // 15 frames of 160 x 90 (3 s at 5 a second).
    const QString gif = fixture.greysGif(QStringLiteral("greys.gif"));
    const qint64 frameBytes = 160 * 90 * 4;
    struct Case
    {
        const char *name;
        GifFrameDecoder::Budget budget;
        qsizetype frames;
        bool cut;
        QSize size;
    };
    for (const Case &c : {
             Case{"whole", {}, 15, false, {160, 90}},
             Case{"frame count", {QSize(1920, 1920), 4, qint64(1) << 30}, 4, true, {160, 90}},
             Case{"bytes", {QSize(1920, 1920), 2000, frameBytes * 6}, 6, true, {160, 90}},
             Case{"scaled to fit", {QSize(80, 80), 2000, qint64(1) << 30}, 15, false, {80, 45}},
         }) {
        SCOPED_TRACE(c.name);
        const std::atomic_bool stop = false;
        int seen = 0;
        const Result<GifFrameDecoder::Frames> decoded =
            GifFrameDecoder::decode(gif, c.budget, stop, [&](const GifFrameDecoder::Frame &) { ++seen; });
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->frames.size(), c.frames);
        EXPECT_EQ(seen, c.frames);
        EXPECT_EQ(decoded->cut, c.cut);
        EXPECT_EQ(decoded->frames.first().image.size(), c.size);
        EXPECT_EQ(decoded->frames.first().delayMs, 200);
    }
}

TEST(GifFrameDecoderTest, ADamagedOrHugeGifIsRefusedSayingWhy)
{
    test::VideoEditorFixture fixture;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *said;
    };
    for (const Case &c : {
             // One pixel on a 30000 x 30000 screen: far past what an image may be.
             Case{"huge",
                  QByteArray("\x47\x49\x46\x38\x39\x61\x30\x75\x30\x75\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                             "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                             35),
                  "too large"},
             Case{"no picture", QByteArray("GIF89a\x10\x00\x10\x00\x00\x00\x00;", 14), "could not be read"},
             Case{"not a GIF", QByteArray("plain text"), "could not be read"},
         }) {
        SCOPED_TRACE(c.name);
        const QString path = written(fixture.dir.filePath(QStringLiteral("bad.gif")), c.bytes);
        const std::atomic_bool stop = false;
        const Result<GifFrameDecoder::Frames> decoded = GifFrameDecoder::decode(path, {}, stop);
        ASSERT_FALSE(decoded);
        EXPECT_TRUE(decoded.error().userText.contains(c.said)) << decoded.error().userText.toStdString();
    }
}

} // namespace
} // namespace quillo
