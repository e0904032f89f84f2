// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FragmentCutter.h"
#include "media/LeftoverRecovery.h"
#include "media/MediaFolder.h"
#include "media/MediaProbe.h"
#include "media/StreamWriter.h"
#include "media/SyntheticMedia.h"
#include "media/WritingMarker.h"
#include "support/FileSizeLimit.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace quillo {
namespace {

using namespace std::chrono_literals;
using test::MediaProbe;

// The child's last printed movie time.
double lastReportedTime(QProcess &child, QByteArray &buffer)
{
    buffer += child.readAllStandardOutput();
    const QList<QByteArray> lines = buffer.trimmed().split('\n');
    return lines.isEmpty() ? 0 : lines.last().toDouble();
}

TEST(StreamWriterFailureTest, AWriterKilledMidRecordingLosesAtMostItsLastSecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("killed.mp4");
    QProcess child;
    child.start(QStringLiteral(QUILLO_WRITER_CHILD), {path});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    ASSERT_TRUE(test::waitUntil([&] { return lastReportedTime(child, output) >= 5.4; }, 30000));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());

    // Straight from the disk, as any player would read it.
    const test::ProbedMovie raw = MediaProbe::probe(path);
    ASSERT_TRUE(raw.readable);
    EXPECT_GE(raw.videoFrameTimes.back(), 4.4);
    EXPECT_TRUE(QFile::exists(WritingMarker::pathFor(path)));

    // Recovery at the next start cuts it to its last complete fragment and drops the marker.
    const LeftoverRecovery::Outcome outcome = LeftoverRecovery::run(dir.path());
    ASSERT_EQ(outcome.recovered.size(), 1u);
    EXPECT_EQ(outcome.recovered[0].movie, path);
    EXPECT_GE(outcome.recovered[0].duration, 4.4);
    EXPECT_FALSE(QFile::exists(WritingMarker::pathFor(path)));
    const test::ProbedMovie recovered = MediaProbe::probe(path);
    ASSERT_TRUE(recovered.readable);
    EXPECT_GE(recovered.duration, 4.4);
    EXPECT_GE(recovered.videoFrameTimes.back(), 4.4);
    EXPECT_EQ(recovered.streams.size(), 2u);
    EXPECT_GE(recovered.audioEnd, 4.0);
}

TEST(StreamWriterFailureTest, AFullDiskKeepsTheMovieUpToItsLastFragmentAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("full.mp4");
    MovieSettings settings;
    settings.size = QSize(640, 360);
    settings.fps = 10;
    Result<RecordedMovie> movie = Error::cancelled();
    {
        // Noise compresses badly: about 1 MB a second, so the limit falls in the third second.
        const test::FileSizeLimit limit(2'500'000);
        auto writer = StreamWriter::create(path, settings);
        ASSERT_TRUE(writer);
        const HostTime base = HostClock::now() + 10000s;
        QImage noise(settings.size, QImage::Format_RGB32);
        for (int i = 0; i < 100; ++i) {
            for (int y = 0; y < noise.height(); ++y)
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)),
                                                      noise.width());
            while (!(*writer)->isReadyForFrame())
                std::this_thread::sleep_for(1ms);
            (*writer)->appendFrame({noise.copy(), base + HostClock::fromSeconds(i / 10.0), true});
        }
        auto future = (*writer)->finish(base + 10s);
        future.waitForFinished();
        movie = future.result();
    }
    ASSERT_TRUE(movie) << movie.error().detail.toStdString();
    ASSERT_TRUE(movie->interruption);
    EXPECT_EQ(movie->interruption->kind, Error::Kind::diskFull);
    EXPECT_EQ(movie->interruption->userText, "The disk is full.");
    EXPECT_EQ(movie->path, path);
    EXPECT_LE(QFileInfo(path).size(), 2'500'000);
    EXPECT_FALSE(QFile::exists(WritingMarker::pathFor(path)));
    const test::ProbedMovie probed = MediaProbe::probe(path);
    ASSERT_TRUE(probed.readable);
    EXPECT_GE(probed.videoFrameTimes.back(), 0.9);
    EXPECT_LT(probed.videoFrameTimes.back(), 9.0);
}

TEST(StreamWriterFailureTest, RecoveryLeavesLiveWritersAloneAndQuitRemovesOnlyFinishedFiles)
{
    QTemporaryDir dir;
    const QString live = dir.filePath("live.mp4");
    const QString finished = dir.filePath("finished.mp4");
    const QString garbage = dir.filePath("garbage.mp4");
    for (const QString &file : {live, finished, garbage}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a movie");
    }
    auto marker = WritingMarker::acquire(live);
    ASSERT_TRUE(marker);
    {
        QFile stale(WritingMarker::pathFor(garbage));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    // A leftover that is not a movie at all is not handed back: it is set aside, out of the way.
    const LeftoverRecovery::Outcome outcome = LeftoverRecovery::run(dir.path());
    EXPECT_TRUE(outcome.recovered.empty());
    EXPECT_EQ(outcome.setAside, QStringList{LeftoverRecovery::setAsideFolder(dir.path()) + "/garbage.mp4"});
    EXPECT_FALSE(QFile::exists(garbage));
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(WritingMarker::pathFor(live)));

    MediaFolder::removeFinished(dir.path());
    EXPECT_FALSE(QFile::exists(finished));
    EXPECT_TRUE(QFile::exists(live));
    marker->release();
    EXPECT_FALSE(QFile::exists(WritingMarker::pathFor(live)));
}

TEST(StreamWriterFailureTest, TheMediaFolderIsPrivateAndHandsOutFreeNames)
{
    QTemporaryDir dir;
    const auto folder = MediaFolder::prepare(dir.filePath("cache/quillo/media"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(QFileInfo(*folder).permissions() & 0x0077, 0);
    const auto first = MediaFolder::reserve(*folder, "Recording.mp4");
    const auto second = MediaFolder::reserve(*folder, "Recording.mp4");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(*first).fileName(), "Recording.mp4");
    EXPECT_EQ(QFileInfo(*second).fileName(), "Recording 2.mp4");
    EXPECT_FALSE(MediaFolder::reserve(*folder, "../escape.mp4"));
}

// Recording again at once: the last movie has been moved out while its writer still finishes.
TEST(StreamWriterFailureTest, ANameWhoseWriterStillFinishesIsNotHandedOut)
{
    QTemporaryDir dir;
    const QString moved = dir.filePath("Clip.mp4");
    auto finishing = WritingMarker::acquire(moved);
    ASSERT_TRUE(finishing);
    const auto path = MediaFolder::reserve(dir.path(), "Clip.mp4");
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), "Clip 2.mp4");
    EXPECT_TRUE(WritingMarker::acquire(*path)) << "the new writer can take its marker";
    EXPECT_FALSE(QFileInfo::exists(moved)) << "no placeholder left where the old movie was";
}

} // namespace
} // namespace quillo
