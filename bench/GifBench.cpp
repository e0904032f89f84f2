// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// GIFs of six kinds of movie (three of them ffmpeg's own test sources) against the usual two-pass palette
// filters on the same frames, in one run (see README.md, "Movies"). Part of quillo_media_bench.
#include "ScreenCorpus.h"
#include "ScreenMotion.h"
#include "TestPattern.h"
#include "media/GifEncoder.h"
#include "media/GifTiming.h"
#include "media/MovieFrameReader.h"
#include "media/StreamWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace quillo {
namespace {

using namespace std::chrono_literals;

constexpr int gifFps = 15;
constexpr int gifWidth = 960;

constexpr QSize movieSize(1920, 1080);

// A slow pan across a photograph, as a viewer scrolls it: every pixel changes, in many close colours.
QImage photoFrame(int i, int count)
{
    static const QImage photo = ScreenCorpus::make(ScreenCorpus::Kind::photo, movieSize * 5 / 4)
                                    .convertToFormat(QImage::Format_RGB32);
    const QSize slack = photo.size() - movieSize;
    return photo.copy(QRect(QPoint(slack.width() * i / count, slack.height() * i / count), movieSize));
}

// The frames that change five times a second, as a screen recording's do.
QImage screenFrame(int i)
{
    static const std::vector<QImage> frames = screenFrames(movieSize, 12);
    return frames[std::size_t(i / 5) % frames.size()];
}

struct Clip
{
    const char *name;
    int fps;
    QImage (*frame)(int) = nullptr; // frame i of 10 s at size
    // Else one of ffmpeg's test sources, as a screen showing it is recorded.
    const char *source = nullptr;
    QSize size = movieSize;
};

const Clip clips[] = {
    {"pattern", 30, [](int i) { return TestPattern::gradientAndNoise(movieSize, i); }},
    {"photo", 30, [](int i) { return photoFrame(i, 300); }},
    {"screen", 60, screenFrame},
    {"testsrc2", 30, nullptr, "testsrc2", QSize(1280, 720)},
    {"smptehdbars", 30, nullptr, "smptehdbars", QSize(1280, 720)},
    {"mandelbrot", 30, nullptr, "mandelbrot", QSize(1280, 720)},
};

// Frames of one of ffmpeg's test sources, read one at a time from its pipe (10 s of them do not fit in
// memory at once).
class SourceFrames
{
public:
    SourceFrames(const Clip &clip) : m_size(clip.size)
    {
        m_ffmpeg.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                       {"-loglevel", "error", "-f", "lavfi", "-i",
                        QStringLiteral("%1=s=%2x%3:r=%4")
                            .arg(clip.source)
                            .arg(clip.size.width())
                            .arg(clip.size.height())
                            .arg(clip.fps),
                        // Not every source takes a duration of its own (mandelbrot does not).
                        "-t", "10", "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
        m_ffmpeg.waitForStarted();
    }
    ~SourceFrames()
    {
        m_ffmpeg.kill();
        m_ffmpeg.waitForFinished();
    }
    QImage next()
    {
        const qint64 bytes = qint64(m_size.width()) * m_size.height() * 4;
        while (m_ffmpeg.bytesAvailable() < bytes)
            if (!m_ffmpeg.waitForReadyRead(30000))
                return {};
        const QByteArray data = m_ffmpeg.read(bytes);
        QImage frame(m_size, QImage::Format_RGB32);
        std::memcpy(frame.bits(), data.constData(), std::size_t(bytes));
        return frame;
    }

private:
    QSize m_size;
    QProcess m_ffmpeg;
};

// A 10 s movie of the clip as the recorder writes it (at constant quality, so every run reads the same
// movie).
bool writeMovie(const Clip &clip, const QString &path)
{
    MovieSettings settings;
    settings.size = clip.size;
    settings.fps = clip.fps;
    settings.crf = 23;
    auto writer = StreamWriter::create(path, settings);
    if (!writer)
        return false;
    std::unique_ptr<SourceFrames> source = clip.source ? std::make_unique<SourceFrames>(clip) : nullptr;
    const HostTime base = HostClock::now() + 10000s;
    for (int i = 0; i < 10 * clip.fps; ++i) {
        const QImage frame = source ? source->next() : clip.frame(i);
        if (frame.isNull())
            return false;
        while (!(*writer)->isReadyForFrame())
            std::this_thread::sleep_for(1ms);
        (*writer)->appendFrame({frame, base + HostClock::fromSeconds(double(i) / clip.fps), true});
    }
    auto finished = (*writer)->finish(base + 10s);
    finished.waitForFinished();
    return QFileInfo(path).size() > 0;
}

// The movie's frames the GIF samples, as an ffmpeg user sees them at the GIF's size (ffmpeg decodes and
// scales them with its defaults), in a raw RGB file: the source both GIFs are held against, and the other
// encoder's input. Decoded apart from our reader, so that what our reading of the movie loses counts too.
struct Sampled
{
    QString raw;
    QSize size;
    int count = 0;
};

Sampled sampleFrames(const Clip &clip, const QString &movie, const QString &raw)
{
    Sampled sampled{raw, {}, 0};
    auto reader = MovieFrameReader::open(movie);
    if (!reader)
        return sampled;
    (*reader)->setMaximumWidth(gifWidth);
    const QSize size = (*reader)->frameSize();
    const std::size_t samples = GifTiming(gifFps).sampleTimes(0, (*reader)->duration()).size();
    // Every clip's rate is a multiple of twice the GIF's: the middle of each GIF frame's interval is a
    // movie frame's start, the frame the GIF shows there.
    const int step = clip.fps / gifFps;
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                 {"-loglevel", "error", "-y", "-i", movie, "-vf",
                  QStringLiteral("select='eq(mod(n\\,%1)\\,%2)',scale=%3:%4")
                      .arg(step)
                      .arg(step / 2)
                      .arg(size.width())
                      .arg(size.height()),
                  "-vsync", "0", "-frames:v", QString::number(samples), "-f", "rawvideo", "-pix_fmt", "rgb24",
                  raw});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
        return sampled;
    const qint64 frameBytes = qint64(size.width()) * size.height() * 3;
    sampled.size = size;
    sampled.count = int(QFileInfo(raw).size() / frameBytes);
    return sampled.count == int(samples) ? sampled : Sampled{raw, {}, 0};
}

// Mean over every frame of the RGB PSNR of the GIF as Qt composes it against the sampled frame.
double meanPsnr(const QString &gif, const Sampled &sampled)
{
    QFile raw(sampled.raw);
    if (!raw.open(QIODevice::ReadOnly))
        return 0;
    QImageReader reader(gif, "gif");
    double total = 0;
    const qint64 frameBytes = qint64(sampled.size.width()) * sampled.size.height() * 3;
    for (int k = 0; k < sampled.count; ++k) {
        const QImage shown = reader.read().convertToFormat(QImage::Format_RGB888);
        const QByteArray source = raw.read(frameBytes);
        if (shown.size() != sampled.size || source.size() != frameBytes)
            return 0;
        double sum = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const uchar *a = shown.constScanLine(y);
            const auto *b =
                reinterpret_cast<const uchar *>(source.constData()) + qint64(y) * shown.width() * 3;
            for (int x = 0; x < shown.width() * 3; ++x)
                sum += (a[x] - b[x]) * (a[x] - b[x]);
        }
        const double mse = sum / double(frameBytes);
        total += mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
    }
    return total / std::max(sampled.count, 1);
}

// The usual two-pass filters: one palette from the changed pixels of every frame, error diffusion, only
// the changed rectangle of each frame remapped. Answers the wall time in seconds, or a negative one.
double paletteFilters(const Sampled &sampled, const QString &gif)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (program.isEmpty())
        return -1;
    const QString size = QStringLiteral("%1x%2").arg(sampled.size.width()).arg(sampled.size.height());
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {"-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size,
                            "-r", QString::number(gifFps), "-i", sampled.raw, "-filter_complex",
                            "split[a][b];[a]palettegen=stats_mode=diff[p];"
                            "[b][p]paletteuse=dither=sierra2_4a:diff_mode=rectangle",
                            gif});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// A 10 s 960-pixel 15 fps GIF of the clip's movie: our wall time, bytes and mean PSNR against the filters'.
void BM_GifClip(benchmark::State &state, const Clip &clip)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("%1.mp4").arg(clip.name));
    if (!writeMovie(clip, movie)) {
        state.SkipWithError("cannot write the movie");
        return;
    }
    const Sampled sampled = sampleFrames(clip, movie, dir.filePath("frames.rgb"));
    if (sampled.count == 0) {
        state.SkipWithError("cannot read the movie");
        return;
    }
    QString gif;
    double wall = 0;
    for (auto _ : state) {
        if (!gif.isEmpty())
            QFile::remove(gif);
        QElapsedTimer timer;
        timer.start();
        const auto encoded = GifEncoder::encode({movie, gifFps, gifWidth, {}, dir.path()});
        wall = timer.nsecsElapsed() / 1e9;
        if (!encoded) {
            state.SkipWithError("GIF encoding failed");
            return;
        }
        gif = *encoded;
    }
    const QString reference = dir.filePath("reference.gif");
    const double referenceWall = paletteFilters(sampled, reference);
    if (referenceWall < 0) {
        state.SkipWithError("the palette filters failed");
        return;
    }
    const double psnr = meanPsnr(gif, sampled), referencePsnr = meanPsnr(reference, sampled);
    const double bytes = double(QFileInfo(gif).size()), referenceBytes = double(QFileInfo(reference).size());
    state.counters["frames"] = sampled.count;
    state.counters["wall_s"] = wall;
    state.counters["ref_wall_s"] = referenceWall;
    state.counters["x_ref_wall"] = wall / referenceWall;
    state.counters["psnr"] = psnr;
    state.counters["ref_psnr"] = referencePsnr;
    state.counters["psnr_gain_dB"] = psnr - referencePsnr;
    state.counters["bytes"] = bytes;
    state.counters["ref_bytes"] = referenceBytes;
    state.counters["x_ref_bytes"] = bytes / referenceBytes;
}

void registerClips()
{
    for (const Clip &clip : clips)
        benchmark::RegisterBenchmark(QStringLiteral("media/gif/%1/10s_960px_15fps").arg(clip.name).toUtf8(),
                                     [clip](benchmark::State &state) { BM_GifClip(state, clip); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
}

const bool registered = (registerClips(), true);

} // namespace
} // namespace quillo
