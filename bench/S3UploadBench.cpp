// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Uploads to S3-compatible storage. hash/sha256: the file hash every signed upload needs, ours (libcrypto)
// against QCryptographicHash reading the same 1 GiB file, alternating in one loop (counter speedup: Qt's
// time over ours). upload/s3: a 1 GiB upload to a local S3-compatible server (node, from the build tree)
// through the uploader's S3 provider; counter peak_MiB, the resident memory the upload adds at its peak.
#include "BenchMedian.h"
#include "PeakMemory.h"

#include "core/S3Config.h"
#include "services/FileDigest.h"
#include "services/S3Uploader.h"
#include "services/UploadClient.h"
#include "support/LoopbackServerProcess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillo;

namespace {

constexpr qint64 fileBytes = 1024LL * 1024 * 1024;

QString writeFile(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("recording.mp4"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 131 + (i >> 9));
    for (qint64 written = 0; written < fileBytes; written += chunk.size())
        file.write(chunk);
    return path;
}

void hashFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = writeFile(folder);
    std::vector<double> ours, qt;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const Result<QByteArray> digest = FileDigest::sha256(path);
        ours.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        qt.push_back(timer.nsecsElapsed() / 1e9);
        if (!digest || *digest != hash.result()) {
            state.SkipWithError("the digests differ");
            return;
        }
    }
    const double gib = fileBytes / (1024.0 * 1024.0 * 1024.0);
    state.counters["ours_GiB_per_s"] = gib / median(ours);
    state.counters["qt_GiB_per_s"] = gib / median(qt);
    state.counters["speedup"] = median(qt) / median(ours);
    std::printf("sha256 1 GiB: ours %.2f GiB/s, QCryptographicHash %.2f GiB/s, speedup %.1fx\n",
                gib / median(ours), gib / median(qt), median(qt) / median(ours));
}
BENCHMARK(hashFile)->Name("hash/sha256/1GiB")->Iterations(3)->Unit(benchmark::kMillisecond);

void uploadS3(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = writeFile(folder);
    test::LoopbackServerProcess server;
    if (!server.start(QStringLiteral(QUILLO_NODE),
                      {QStringLiteral(QUILLO_S3RVER_DIR "/serve.js"), folder.filePath(QStringLiteral("s3")),
                       QStringLiteral("bench")})) {
        state.SkipWithError("the S3 test server did not start");
        return;
    }
    S3Config config;
    config.endpoint = server.origin().toString();
    config.bucket = QStringLiteral("bench");
    config.accessKey = QStringLiteral("S3RVER");
    config.secretKey = QStringLiteral("S3RVER");
    config.pathStyle = true;
    UploadClient client;
    S3Uploader uploader(client);
    double peak = 0;
    std::vector<double> seconds;
    for (auto _ : state) {
        PeakMemory::reset();
        const qint64 before = PeakMemory::residentBytes();
        QElapsedTimer timer;
        timer.start();
        const QFuture<UploadOutcome> sent = uploader.upload(path, config);
        const QDeadlineTimer deadline(600'000);
        while (!sent.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!sent.isFinished() || !std::holds_alternative<QUrl>(sent.result())) {
            state.SkipWithError("the upload did not succeed");
            return;
        }
        seconds.push_back(timer.nsecsElapsed() / 1e9);
        peak = std::max(peak, double(PeakMemory::peakBytes() - before) / (1024.0 * 1024.0));
    }
    state.counters["peak_MiB"] = peak;
    state.counters["MiB_per_s"] = 1024.0 / median(seconds);
    std::printf("s3 upload 1 GiB: peak +%.1f MiB, %.0f MiB/s\n", peak, 1024.0 / median(seconds));
}
BENCHMARK(uploadS3)->Name("upload/s3/1GiB")->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
