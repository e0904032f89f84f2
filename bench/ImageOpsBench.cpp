// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The other export encoders and the pixel operations that run on every full-size capture.
#include "BenchSizes.h"
#include "PeakMemory.h"
#include "ScreenCorpus.h"
#include "imaging/FastBlur.h"
#include "imaging/GifBlockWalker.h"
#include "imaging/ImageOps.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace quillo {

namespace {

const QImage &desktop(QSize size)
{
    return ScreenCorpus::shared(ScreenCorpus::Kind::desktop, size);
}

void encode(benchmark::State &state, FileFormat format, QSize size)
{
    const QImage &image = desktop(size);
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto encoded = ImageOps::encode(image, format, 2);
        if (!encoded) {
            state.SkipWithError("encoding failed");
            return;
        }
        bytes = encoded->size();
    }
    state.counters["bytes"] = double(bytes);
}

void bitmap(benchmark::State &state, std::optional<int> longestSide)
{
    const QImage &image = desktop(largestBenchSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageOps::bitmap(image, longestSide));
}

void resize(benchmark::State &state)
{
    const QImage &image = desktop(largestBenchSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageOps::resize(image, image.width() / 2, image.height() / 2));
}

// A shot's shadow mask as the composition makes it: a rounded rectangle's coverage with room for the blur
// around it; or, as the baseline of the same size, coverage that differs on every row (nothing repeats).
QImage shadowMask(QSize shot, int margin, bool shape)
{
    QImage mask(shot + QSize(2 * margin, 2 * margin), QImage::Format_Alpha8);
    if (!shape) {
        QRandomGenerator random(7);
        for (int y = 0; y < mask.height(); ++y) {
            uchar *line = mask.scanLine(y);
            for (int x = 0; x < mask.width(); ++x)
                line[x] = uchar(random.bounded(256));
        }
        return mask;
    }
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(margin, margin), QSizeF(shot)), 12, 12);
    painter.fillPath(path, Qt::black);
    return mask;
}

void blur(benchmark::State &state, QSize shot, double sigma, bool shape)
{
    const QImage mask = shadowMask(shot, int(std::ceil(3 * sigma)), shape);
    for (auto _ : state)
        benchmark::DoNotOptimize(FastBlur::gaussian(mask, sigma, FastBlur::Edges::transparent));
}

// A 46 MB GIF of two million 1 x 1 frames, each after its graphic control block: what decides whether a
// handed-over GIF is animated reads two of them; Qt's frame count, the way before, decodes all.
const QString &manyFramesGif()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("many.gif"));
        const QByteArray frame = QByteArray::fromHex("21f90400050000002c0000000001000100000202440100");
        QByteArray bytes = QByteArray("GIF89a") + QByteArray::fromHex("01000100800000000000ffffff");
        bytes.reserve(bytes.size() + frame.size() * 2000000 + 1);
        for (int i = 0; i < 2000000; ++i)
            bytes += frame;
        bytes += char(0x3b);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QString();
        return file;
    }();
    return path;
}

void gifDecision(benchmark::State &state, bool walker)
{
    const QString &path = manyFramesGif();
    if (path.isEmpty()) {
        state.SkipWithError("the GIF could not be written");
        return;
    }
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the GIF could not be opened");
            return;
        }
        if (walker) {
            benchmark::DoNotOptimize(GifBlockWalker::hasSeveralFrames(file));
        } else {
            QImageReader reader(&file, "gif");
            benchmark::DoNotOptimize(reader.supportsAnimation() && reader.imageCount() > 1);
        }
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("imageops/gif_animated/2000000_frames/walker", gifDecision, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("imageops/gif_animated/2000000_frames/qt_image_count", gifDecision, false)
        ->Unit(benchmark::kMillisecond);
    const std::pair<FileFormat, const char *> formats[] = {
        {FileFormat::jpg, "jpeg"}, {FileFormat::heic, "heic"}, {FileFormat::tiff, "tiff"}};
    for (const QSize size : benchSizes()) {
        for (const auto &[format, name] : formats) {
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("encode/%1/%2x%3/desktop")
                                                        .arg(QLatin1String(name))
                                                        .arg(size.width())
                                                        .arg(size.height())),
                                         encode, format, size)
                ->MinTime(0.5)
                ->Unit(benchmark::kMillisecond);
        }
    }
    const QString big =
        QStringLiteral("%1x%2").arg(largestBenchSize().width()).arg(largestBenchSize().height());
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("imageops/bitmap/full/") + big), bitmap,
                                 std::nullopt)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("imageops/bitmap/800/") + big), bitmap, 800)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("imageops/resize/half/") + big), resize)
        ->Unit(benchmark::kMillisecond);
    // The composition's mask of a 1080p shot (a third of its size, sigma 25 / 3) and a pin's window shadow
    // at full size; each against noise of the same size, where no row repeats.
    const struct
    {
        const char *name;
        QSize shot;
        double sigma;
    } shadows[] = {{"composition-1080p", {640, 360}, 25.0 / 3}, {"window-1080p", {1920, 1080}, 20}};
    for (const auto &shadow : shadows) {
        for (const bool shape : {true, false}) {
            benchmark::RegisterBenchmark(
                qPrintable(QStringLiteral("imageops/blur/%1/%2")
                               .arg(QLatin1String(shadow.name))
                               .arg(shape ? QStringLiteral("shape") : QStringLiteral("noise"))),
                blur, shadow.shot, shadow.sigma, shape)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace

} // namespace quillo
