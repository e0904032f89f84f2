// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Records 6 s in real time with a 1 s pause in the middle (a 5 s movie) with a 440 Hz tone, then makes its
// GIF:
//     quillo_movie_demo OUTPUT_FOLDER
// and prints how long each plays, so a person can open both and compare with a clock.
#include "media/GifEncoder.h"
#include "media/MovieFrameReader.h"
#include "media/StreamWriter.h"
#include "media/SyntheticMedia.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <cstdio>
#include <thread>

namespace {

using namespace quillo;
using namespace std::chrono_literals;

QImage clockFace(QSize size, double movieSeconds)
{
    QImage image = test::SyntheticMedia::colourBars(size);
    QPainter painter(&image);
    painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 3), Qt::black);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 5);
    painter.setFont(font);
    painter.drawText(QRect(0, size.height() / 3, size.width(), size.height() / 3), Qt::AlignCenter,
                     QString::number(movieSeconds, 'f', 1) + QStringLiteral(" s"));
    // A ball that crosses the picture once a second.
    const double phase = movieSeconds - std::floor(movieSeconds);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QPointF(phase * size.width(), size.height() * 0.85), 20, 20);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    const QString moviePath = folder + QStringLiteral("/demo.mp4");
    QFile::remove(moviePath);
    QFile::remove(folder + QStringLiteral("/demo.gif"));
    QFile(moviePath).open(QIODevice::WriteOnly);

    MovieSettings settings;
    settings.size = QSize(1280, 720);
    settings.fps = 30;
    settings.systemAudio = true;
    auto writer = StreamWriter::create(moviePath, settings);
    if (!writer) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.error().detail));
        return 1;
    }
    const HostTime start = HostClock::now();
    const HostTime pauseAt = start + 2s;
    const HostTime resumeAt = start + 3s;
    const HostTime stopAt = start + 6s;
    HostTime nextAudio = start;
    HostTime nextFrame = start;
    bool paused = false;
    bool resumed = false;
    while (HostClock::now() < stopAt) {
        const HostTime now = HostClock::now();
        if (!paused && now >= pauseAt) {
            (*writer)->pause(pauseAt);
            paused = true;
        }
        if (!resumed && now >= resumeAt) {
            (*writer)->resume(resumeAt);
            resumed = true;
        }
        if (now >= nextAudio) {
            const double phase = HostClock::seconds(nextAudio - start);
            (*writer)->appendAudio(
                test::SyntheticMedia::tone(AudioSample::Track::system, nextAudio, 48000, 2, phase));
            nextAudio += 10ms;
        }
        if (now >= nextFrame) {
            const double movieSeconds =
                HostClock::seconds(nextFrame - start) - (nextFrame >= resumeAt ? 1.0 : 0.0);
            (*writer)->appendFrame({clockFace(settings.size, movieSeconds), nextFrame, true});
            nextFrame += HostClock::fromSeconds(1.0 / 30);
        }
        std::this_thread::sleep_for(1ms);
    }
    auto finished = (*writer)->finish(stopAt);
    finished.waitForFinished();
    const Result<RecordedMovie> movie = finished.result();
    if (!movie) {
        std::fprintf(stderr, "%s\n", qPrintable(movie.error().detail));
        return 1;
    }
    std::printf("movie %s: %.3f s, %llu frames dropped\n", qPrintable(movie->path), movie->duration,
                static_cast<unsigned long long>(movie->droppedFrames));

    const auto gif = GifEncoder::encode({moviePath, 15, 960, {}, folder});
    if (!gif) {
        std::fprintf(stderr, "%s\n", qPrintable(gif.error().detail));
        return 1;
    }
    QImageReader reader(*gif, "gif");
    int frames = 0;
    int totalMs = 0;
    while (reader.canRead() && !reader.read().isNull()) {
        ++frames;
        totalMs += reader.nextImageDelay();
    }
    std::printf("gif %s: %d frames, plays %.2f s\n", qPrintable(*gif), frames, totalMs / 1000.0);
    return 0;
}
