// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieTrimmer.h"
#include "media/MediaProbe.h"
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::MediaProbe;
using test::MovieFixture;

// 3 s at 10 frames a second with a keyframe each second, so a start between keyframes needs the edit list.
bool writeGreys(const QString &path)
{
    return MovieFixture::write(path, QSize(320, 180), 10, 30,
                               [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); });
}

TEST(MovieTrimmerTest, TheCopyStartsAtTheSourcesFrameAndKeepsItsContainer)
{
    struct Case
    {
        const char *name;
        double start;
        double end;
        QString container; // ffprobe's format name
    };
    for (const Case &c : {Case{"start.mp4", 0.0, 1.5, "mov,mp4,m4a,3gp,3g2,mj2"},
                          Case{"between keyframes.mp4", 1.25, 2.5, "mov,mp4,m4a,3gp,3g2,mj2"},
                          Case{"between keyframes.MOV", 1.25, 2.5, "mov,mp4,m4a,3gp,3g2,mj2"},
                          Case{"on a keyframe.mov", 2.0, 3.0, "mov,mp4,m4a,3gp,3g2,mj2"}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString source = dir.filePath(c.name);
        ASSERT_TRUE(writeGreys(source));
        const QString output = dir.filePath(QStringLiteral("copy.") + MovieTrimmer::containerOf(source));
        ASSERT_TRUE(MovieTrimmer::copyRange(source, c.start, c.end, output));

        auto reader = MovieFrameReader::open(output);
        ASSERT_TRUE(reader);
        EXPECT_NEAR((*reader)->duration(), c.end - c.start, 0.11);
        const auto first = (*reader)->frame(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(MovieFixture::indexOf(first->image), int(c.start * 10 + 1e-6));
        const auto last = (*reader)->frame(c.end - c.start - 0.01);
        ASSERT_TRUE(last);
        EXPECT_EQ(MovieFixture::indexOf(last->image), int((c.end - 0.01) * 10));
        EXPECT_EQ(MediaProbe::probe(output).formatName, c.container);
    }
}

TEST(MovieTrimmerTest, ACopyOfLongFramesEndsAtTheRangesEnd)
{
    // Two frames a second, as a screen recording of a still screen stores them: the last frame kept
    // starts at 1.5 s and would last to 2 s.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("sparse.mp4"));
    ASSERT_TRUE(MovieFixture::write(source, QSize(320, 180), 2, 6,
                                    [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    const QString output = dir.filePath(QStringLiteral("copy.mp4"));
    ASSERT_TRUE(MovieTrimmer::copyRange(source, 0.5, 1.7, output));
    auto reader = MovieFrameReader::open(output);
    ASSERT_TRUE(reader);
    EXPECT_NEAR((*reader)->duration(), 1.2, 0.02);
    const auto last = (*reader)->frame(1.15);
    ASSERT_TRUE(last);
    EXPECT_EQ(MovieFixture::indexOf(last->image), 3);
}

TEST(MovieTrimmerTest, QuickTimeStaysQuickTime)
{
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("a.mov"), QStringLiteral("b.MOV"), QStringLiteral("c.mp4")}) {
        SCOPED_TRACE(name.toStdString());
        const QString source = dir.filePath(name);
        ASSERT_TRUE(writeGreys(source));
        const QString output = dir.filePath("out " + name);
        ASSERT_TRUE(MovieTrimmer::copyRange(source, 0.5, 1.5, output));
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file type box names the brand: "qt  " for QuickTime, an ISO brand for MPEG-4.
        const QByteArray head = file.read(12);
        const bool quickTime = name.endsWith("mov", Qt::CaseInsensitive);
        EXPECT_EQ(head.mid(8, 4) == "qt  ", quickTime) << head.mid(8, 4).toStdString();
    }
}

TEST(MovieTrimmerTest, ARangeOutsideTheMovieOrAnUnreadableSourceFailsAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("greys.mp4");
    ASSERT_TRUE(writeGreys(source));
    const QString output = dir.filePath("copy.mp4");
    for (const auto &[from, to, path] : {std::tuple{1.0, 1.0, source}, std::tuple{2.0, 1.0, source},
                                         std::tuple{0.0, 1.0, dir.filePath("none.mp4")}}) {
        QFile(output).open(QIODevice::WriteOnly);
        EXPECT_FALSE(MovieTrimmer::copyRange(path, from, to, output));
        EXPECT_FALSE(QFile::exists(output));
    }
}

} // namespace
} // namespace quillo
