// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieTrimmer.h"
#include "media/HostileMovies.h"
#include "media/MediaProbe.h"
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"
#include "media/StreamWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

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

// When the first loud sample of the first sound track is shown, in seconds after the first video frame.
double toneOnset(const QString &path)
{
    const test::ProbedMovie movie = MediaProbe::probe(path);
    if (movie.streams.size() < 2)
        return -1;
    const std::vector<float> sound = MediaProbe::decodeSound(path);
    const auto loud = std::find_if(sound.begin(), sound.end(), [](float s) { return std::abs(s) > 0.25f; });
    if (loud == sound.end())
        return -1;
    return movie.streams[1].startTime + double(loud - sound.begin()) / 48000 - movie.streams[0].startTime;
}

// The tone in both sources: silence, then 1 kHz from 3 s.
constexpr double toneStart = 3.0;
float toneAt(double seconds)
{
    return seconds < toneStart ? 0.0f : float(0.5 * std::sin(2 * M_PI * 1000 * seconds));
}

// Six seconds as the recorder writes them: 30 frames a second, sound in 10 ms runs stamped on the same
// clock from soundFrom on (a sound server may answer after the first frames).
bool recordWithTone(const QString &path, double soundFrom)
{
    MovieSettings settings;
    settings.size = QSize(320, 180);
    settings.fps = 30;
    settings.systemAudio = true;
    auto writer = StreamWriter::create(path, settings);
    if (!writer)
        return false;
    const HostTime origin = HostClock::now();
    int frame = 0;
    for (int run = 0; run < 600; ++run) {
        const double t = run / 100.0;
        for (; frame / 30.0 <= t + 1e-9; ++frame) {
            while (!(*writer)->isReadyForFrame())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            (*writer)->appendFrame({MovieFixture::greyFrame(settings.size, frame),
                                    origin + HostClock::fromSeconds(frame / 30.0), true});
        }
        if (t < soundFrom)
            continue;
        AudioSample sound;
        sound.hostTime = origin + HostClock::fromSeconds(t);
        for (int i = 0; i < 480; ++i)
            sound.interleaved.insert(sound.interleaved.end(), 2, toneAt(t + i / 48000.0));
        (*writer)->appendAudio(std::move(sound));
    }
    auto finished = (*writer)->finish(origin + HostClock::fromSeconds(6.0));
    finished.waitForFinished();
    return bool(finished.result());
}

// Fragmented as the recorder writes, by ffmpeg: a keyframe and a fragment each second, sound in AAC.
bool encodeWithTone(const QString &path, double)
{
    return MediaProbe::ffmpeg({"-f",
                               "lavfi",
                               "-i",
                               "testsrc=size=320x180:rate=30:duration=6",
                               "-f",
                               "lavfi",
                               "-i",
                               "aevalsrc=0.5*sin(2*PI*1000*t)*gte(t\\,3):s=48000:d=6",
                               "-c:v",
                               "libx264",
                               "-pix_fmt",
                               "yuv420p",
                               "-g",
                               "30",
                               "-bf",
                               "0",
                               "-c:a",
                               "aac",
                               "-movflags",
                               "frag_keyframe+empty_moov+default_base_moof",
                               "-frag_duration",
                               "1000000",
                               path});
}

TEST(MovieTrimmerTest, SoundStaysWithThePictureInARecordingAndItsCopies)
{
    // One AAC block: what a copy that starts its sound on a block boundary may be off by.
    const double block = 1024.0 / 48000;
    struct Source
    {
        const char *name;
        bool (*write)(const QString &, double);
        double soundFrom;
    };
    for (const Source &c :
         {Source{"recorded", &recordWithTone, 0.0}, Source{"sound late", &recordWithTone, 0.66},
          Source{"ffmpeg", &encodeWithTone, 0.0}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString source = dir.filePath("source.mp4");
        ASSERT_TRUE(c.write(source, c.soundFrom));
        // The source itself: sound that begins after the first frames is still heard at its time.
        const double sourceOnset = toneOnset(source);
        ASSERT_NEAR(sourceOnset, toneStart, 2 * block);
        // Before the sound begins, on a keyframe, and between keyframes.
        for (const double start : {0.5, 2.0, 2.66}) {
            SCOPED_TRACE(start);
            const QString output = dir.filePath("copy.mp4");
            ASSERT_TRUE(MovieTrimmer::copyRange(source, start, 4.5, output));
            EXPECT_NEAR(toneOnset(output), sourceOnset - start, block);
        }
    }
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
    // A header that names samples past the end of its file gives a copy with no picture: no copy at all.
    const QString lying = test::HostileMovies::samplesPastTheEnd(dir.filePath("lies.mp4"));
    ASSERT_FALSE(lying.isEmpty());
    for (const auto &[from, to, path] :
         {std::tuple{1.0, 1.0, source}, std::tuple{2.0, 1.0, source},
          std::tuple{0.0, 1.0, dir.filePath("none.mp4")}, std::tuple{0.0, 0.5, lying}}) {
        SCOPED_TRACE(path.toStdString() + " " + std::to_string(from) + "-" + std::to_string(to));
        QFile(output).open(QIODevice::WriteOnly);
        const Result<void> copied = MovieTrimmer::copyRange(path, from, to, output);
        ASSERT_FALSE(copied);
        EXPECT_FALSE(copied.error().userText.isEmpty());
        EXPECT_FALSE(QFile::exists(output));
    }
}

} // namespace
} // namespace quillo
