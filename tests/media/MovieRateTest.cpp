// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// How much a recording of an ordinary screen weighs: constant quality under the size's rate ceiling, so a
// screen with little motion makes a small movie, which still plays in order with a keyframe every second.
#include "media/MediaProbe.h"
#include "media/MovieFrameReader.h"
#include "media/StreamWriter.h"

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace quillo {
namespace {

using namespace std::chrono_literals;
using test::MediaProbe;

const QColor movingColour(220, 60, 40);

// Where the moving window's left edge is in frame i.
int windowLeft(int i)
{
    return 40 + 3 * i;
}

// A desktop of still windows with lines of "text", and one window moving across it.
QImage screenFrame(QSize size, int i)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor(236, 238, 241));
    QPainter painter(&frame);
    for (int w = 0; w < 3; ++w) {
        const QRect window(30 + w * 400, 40 + w * 90, 380, 420);
        painter.fillRect(window, Qt::white);
        painter.fillRect(window.adjusted(0, 0, 0, -window.height() + 28), QColor(200, 204, 210));
        for (int line = 0; line < 24; ++line)
            for (int word = 0; word < 6; ++word)
                painter.fillRect(window.left() + 12 + word * 58, window.top() + 44 + line * 15,
                                 30 + (line * 7 + word * 13 + w) % 22, 7, QColor(60, 64, 70));
    }
    painter.fillRect(QRect(windowLeft(i), 260, 220, 160), movingColour);
    return frame;
}

// Ten seconds of 720p30 made of frameAt(i), written as fast as the writer takes them.
void writeMovie(const QString &path, int frames, const std::function<QImage(QSize, int)> &frameAt)
{
    MovieSettings settings;
    settings.size = QSize(1280, 720);
    settings.fps = 30;
    auto writer = StreamWriter::create(path, settings);
    ASSERT_TRUE(writer);
    const HostTime base = HostClock::now() + 10000s;
    for (int i = 0; i < frames; ++i) {
        while (!(*writer)->isReadyForFrame())
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE((*writer)->appendFrame(
            {frameAt(settings.size, i), base + HostClock::fromSeconds(i / 30.0), true}));
    }
    auto finished = (*writer)->finish(base + 10s);
    finished.waitForFinished();
    ASSERT_TRUE(finished.result());
}

TEST(MovieRateTest, AScreenOfSimpleMotionMakesASmallMovieThatPlaysInOrderWithAKeyframeEachSecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("screen.mp4");
    const int frames = 300;
    ASSERT_NO_FATAL_FAILURE(writeMovie(path, frames, screenFrame));
    // About 0.48 MB with the options for screen content; 0.72 MB at constant quality without them, 1.4 MB
    // at the size's average rate, and spending all of its 6 Mbit/s would make 7.5 MB.
    EXPECT_LT(QFileInfo(path).size(), 600'000);

    const test::ProbedMovie probed = MediaProbe::probe(path);
    ASSERT_TRUE(probed.readable);
    ASSERT_EQ(probed.videoFrameTimes.size(), std::size_t(frames));
    EXPECT_TRUE(std::is_sorted(probed.videoFrameTimes.begin(), probed.videoFrameTimes.end()));
    double lastKey = 0;
    ASSERT_TRUE(probed.videoKeyframes[0]);
    for (std::size_t i = 1; i < probed.videoFrameTimes.size(); ++i) {
        if (probed.videoKeyframes[i]) {
            EXPECT_LE(probed.videoFrameTimes[i] - lastKey, 1.0 + 1e-3);
            lastKey = probed.videoFrameTimes[i];
        }
    }
    EXPECT_GE(lastKey, 9.0 - 1e-3);

    // Each frame shows the moving window where that frame had it.
    auto reader = MovieFrameReader::open(path);
    ASSERT_TRUE(reader);
    for (const int i : {15, 150, 299}) {
        SCOPED_TRACE(i);
        const auto frame = (*reader)->frame(i / 30.0 + 0.001);
        ASSERT_TRUE(frame);
        const QColor inside = frame->image.pixelColor(windowLeft(i) + 4, 340);
        const QColor before = frame->image.pixelColor(windowLeft(i) - 4, 340);
        EXPECT_LT(std::abs(inside.red() - movingColour.red()) +
                      std::abs(inside.green() - movingColour.green()),
                  24);
        EXPECT_LT(std::abs(before.red() - before.green()), 40) << "the window is already there";
    }
}

// A still screen is nearly all keyframes, one a second: its text must not be coded as if it were smooth.
TEST(MovieRateTest, AStillScreenOfTextMakesASmallMovie)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("still.mp4");
    ASSERT_NO_FATAL_FAILURE(writeMovie(path, 300, [](QSize size, int) { return screenFrame(size, 0); }));
    // About 190 KB with 4x4 intra blocks on keyframes; 410 KB with 16x16 ones only.
    EXPECT_LT(QFileInfo(path).size(), 280'000);

    // ... and the text stays as sharp: the mean difference from the source, in levels (1.17 either way).
    auto reader = MovieFrameReader::open(path);
    ASSERT_TRUE(reader);
    const auto shown = (*reader)->frame(5.0);
    ASSERT_TRUE(shown);
    const QImage source = screenFrame(shown->image.size(), 0);
    double difference = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            difference += std::abs(qGreen(source.pixel(x, y)) - qGreen(shown->image.pixel(x, y)));
    EXPECT_LT(difference / (source.width() * source.height()), 1.5);
}

} // namespace
} // namespace quillo
