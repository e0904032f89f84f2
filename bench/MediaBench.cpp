// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Movie writing and GIF encoding against plain baselines of the same run (see README.md, "Movies").
#include "PlainEncode.h"
#include "ScreenCorpus.h"
#include "ScreenMotion.h"
#include "media/MovieFrameReader.h"
#include "media/StreamWriter.h"
#include "media/VideoTrackEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

namespace quillo {
namespace {

using namespace std::chrono_literals;

int seconds()
{
    return std::max(1, qEnvironmentVariableIntValue("QUILLO_MEDIA_BENCH_SECONDS") ?: 10);
}

// The writer fed in real time at the capture rate, as the recorder feeds it; CPU per frame written.
void BM_WriterPaced(benchmark::State &state, MovieSettings::Codec codec, QSize size, int fps)
{
    MovieSettings settings;
    settings.size = size;
    settings.fps = fps;
    settings.codec = codec;
    const std::vector<QImage> frames = screenFrames(size, 12);
    const int count = seconds() * fps;
    QTemporaryDir dir;
    double writerCpu = 0;
    quint64 dropped = 0;
    for (auto _ : state) {
        auto writer = StreamWriter::create(dir.filePath("paced.mp4"), settings);
        if (!writer) {
            state.SkipWithError("cannot create the writer");
            return;
        }
        const double cpuStart = processCpuSeconds();
        const HostTime start = HostClock::now();
        for (int i = 0; i < count; ++i) {
            const HostTime due = start + HostClock::fromSeconds(double(i) / fps);
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(due));
            (*writer)->appendFrame({frames[i % frames.size()], due, true});
        }
        auto finished = (*writer)->finish(HostClock::now());
        finished.waitForFinished();
        dropped = (*writer)->droppedFrames();
        writerCpu = (processCpuSeconds() - cpuStart) / double(std::max<quint64>(count - dropped, 1));
    }
    const double plainCpu = plainEncodeCpuPerFrame(settings, frames, std::min(count, 4 * fps));
    state.counters["dropped"] = double(dropped);
    state.counters["frames"] = count;
    state.counters["cpu_ms_per_frame"] = writerCpu * 1000;
    state.counters["plain_cpu_ms_per_frame"] = plainCpu * 1000;
    state.counters["x_plain"] = writerCpu / plainCpu;
}

// A screen that hardly changes: a caret blinking twice a second on the desktop.
std::vector<QImage> stillScreenFrames(QSize size, int count, int fps)
{
    const QImage desk =
        ScreenCorpus::make(ScreenCorpus::Kind::desktop, size).convertToFormat(QImage::Format_RGB32);
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame = desk.copy();
        if ((i * 2 / fps) % 2)
            QPainter(&frame).fillRect(size.width() / 3, size.height() / 3, 2, 18, Qt::black);
        frames.push_back(frame);
    }
    return frames;
}

// The recorder's own settings on 10 s of 1080p60 screen content, written as fast as the writer takes
// frames: bytes, luma SSIM and processor time per frame, against the usual veryfast CRF 23 encode of the
// same frames (size and SSIM) and the average-rate encode the writer made before (processor time).
void BM_MovieRate(benchmark::State &state, bool still)
{
    MovieSettings settings;
    settings.size = QSize(1920, 1080);
    settings.fps = 60;
    const int count = 10 * settings.fps;
    std::vector<QImage> frames;
    if (still) {
        frames = stillScreenFrames(settings.size, count, settings.fps);
    } else {
        const std::vector<QImage> distinct = screenFrames(settings.size, 12);
        for (int i = 0; i < count; ++i)
            frames.push_back(distinct[std::size_t(i / 5) % distinct.size()]);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("rate.mp4");
    double cpu = 0;
    for (auto _ : state) {
        QFile::remove(path);
        auto writer = StreamWriter::create(path, settings);
        if (!writer) {
            state.SkipWithError("cannot create the writer");
            return;
        }
        const double cpuStart = processCpuSeconds();
        const HostTime base = HostClock::now() + 10000s;
        for (int i = 0; i < count; ++i) {
            while (!(*writer)->isReadyForFrame())
                std::this_thread::sleep_for(1ms);
            (*writer)->appendFrame(
                {frames[std::size_t(i)], base + HostClock::fromSeconds(double(i) / 60), true});
        }
        auto finished = (*writer)->finish(base + 10s);
        finished.waitForFinished();
        cpu = (processCpuSeconds() - cpuStart) / count;
    }
    // Our movie decoded, every tenth frame against its source.
    auto reader = MovieFrameReader::open(path);
    if (!reader) {
        state.SkipWithError("cannot read the movie");
        return;
    }
    AVFrame *source = av_frame_alloc();
    source->format = AV_PIX_FMT_YUV420P;
    source->width = settings.size.width();
    source->height = settings.size.height();
    av_frame_get_buffer(source, 0);
    double ssim = 0;
    int compared = 0;
    for (int i = 0; i < count; i += 10) {
        const auto decoded = (*reader)->decodedFrame((i + 0.5) / 60);
        if (!decoded)
            continue;
        VideoTrackEncoder::convertToI420(frames[std::size_t(i)], source);
        ssim += lumaSsim(**decoded, *source);
        ++compared;
    }
    av_frame_free(&source);
    const EncodeQuality reference = referenceEncode(settings.size, settings.fps, frames);
    const double before = plainEncodeCpuPerFrame(settings, frames, count);
    const double bytes = double(QFileInfo(path).size());
    state.counters["bytes"] = bytes;
    state.counters["ssim"] = ssim / std::max(compared, 1);
    state.counters["reference_bytes"] = double(reference.bytes);
    state.counters["reference_ssim"] = reference.ssim;
    state.counters["x_reference_bytes"] = bytes / double(std::max<std::int64_t>(reference.bytes, 1));
    state.counters["ssim_below_reference"] = reference.ssim - ssim / std::max(compared, 1);
    state.counters["cpu_ms_per_frame"] = cpu * 1000;
    state.counters["before_cpu_ms_per_frame"] = before * 1000;
    state.counters["x_before_cpu"] = cpu / before;
}

// BGRA to I420 for the encoder: libyuv against swscale on the same frame.
void BM_Convert(benchmark::State &state, bool libyuv, QSize size)
{
    const QImage image = screenFrames(size, 1).front();
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width();
    frame->height = size.height();
    av_frame_get_buffer(frame, 0);
    SwsContext *scaler =
        sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                       AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    for (auto _ : state) {
        if (libyuv) {
            VideoTrackEncoder::convertToI420(image, frame);
        } else {
            const uint8_t *planes[1] = {image.constBits()};
            const int strides[1] = {int(image.bytesPerLine())};
            sws_scale(scaler, planes, strides, 0, size.height(), frame->data, frame->linesize);
        }
        benchmark::DoNotOptimize(frame->data[0][0]);
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
}

BENCHMARK_CAPTURE(BM_Convert, libyuv / 1920x1080, true, QSize(1920, 1080))
    ->Name("media/convert/libyuv/1920x1080");
BENCHMARK_CAPTURE(BM_Convert, swscale / 1920x1080, false, QSize(1920, 1080))
    ->Name("media/convert/swscale/1920x1080");
BENCHMARK_CAPTURE(BM_Convert, libyuv / 3840x2160, true, QSize(3840, 2160))
    ->Name("media/convert/libyuv/3840x2160");
BENCHMARK_CAPTURE(BM_Convert, swscale / 3840x2160, false, QSize(3840, 2160))
    ->Name("media/convert/swscale/3840x2160");
BENCHMARK_CAPTURE(BM_WriterPaced, h264_1080p60, MovieSettings::Codec::h264, QSize(1920, 1080), 60)
    ->Name("media/writer/h264/1080p60")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WriterPaced, h264_4k30, MovieSettings::Codec::h264, QSize(3840, 2160), 30)
    ->Name("media/writer/h264/4K30")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WriterPaced, hevc_1080p60, MovieSettings::Codec::hevc, QSize(1920, 1080), 60)
    ->Name("media/writer/hevc/1080p60")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MovieRate, screen, false)
    ->Name("media/rate/h264/1080p60/screen")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MovieRate, still, true)
    ->Name("media/rate/h264/1080p60/still")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    // The corpus paints text; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
