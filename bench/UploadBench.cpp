// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A 100 MB library upload to a loopback stand-in for the maker's server, sent the way the uploader sends it
// (streamed from the file) and the way a read-into-memory upload would (the whole file in one buffer first),
// alternating in one loop. Counters: the resident memory each adds at its peak, and the streamed upload's
// throughput over the in-memory one's.
#include "PeakMemory.h"

#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/LibraryUploader.h"
#include "support/FakeApiServer.h"
#include "support/MemorySecretStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace quillo;

namespace {

constexpr qint64 fileBytes = 100LL * 1024 * 1024;

template <typename T> bool wait(const QFuture<T> &future)
{
    const QDeadlineTimer deadline(120'000);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return future.isFinished();
}

struct Measure
{
    double seconds = 0;
    double peakMiB = 0;
};

template <typename Send> Measure measure(Send send)
{
    PeakMemory::reset();
    const qint64 before = PeakMemory::residentBytes();
    QElapsedTimer timer;
    timer.start();
    const bool done = send();
    Measure m{timer.nsecsElapsed() / 1e9, double(PeakMemory::peakBytes() - before) / (1024.0 * 1024.0)};
    if (!done)
        m.seconds = -1;
    return m;
}

void uploadLibrary(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("movie.mp4"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray chunk(1024 * 1024, 'q');
        for (qint64 written = 0; written < fileBytes; written += chunk.size())
            file.write(chunk);
    }
    test::FakeApiServer server;
    server.keptBodyBytes = 0;
    server.listen();
    server.answer("/library/upload", {200, R"({"url":"https://library.quillo.invalid/s/1"})"});
    test::MemorySecretStore secrets;
    secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("bench"));
    AccountKeyStore key(secrets);
    ApiClient api(server.origin());
    LibraryUploader uploader(api, key);
    QCoreApplication::processEvents();

    std::vector<double> streamedSeconds, memorySeconds;
    double streamedPeak = 0, memoryPeak = 0;
    for (auto _ : state) {
        const Measure streamed = measure([&] {
            const QFuture<UploadOutcome> sent = uploader.upload(path);
            return wait(sent) && std::holds_alternative<QUrl>(sent.result());
        });
        const Measure inMemory = measure([&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(file.readAll());
            buffer->open(QIODevice::ReadOnly);
            const QFuture<ApiReply> sent =
                api.post(QStringLiteral("library/upload"), {{"content-type", "video/mp4"}}, std::move(buffer),
                         300'000);
            return wait(sent) && sent.result().status == 200;
        });
        if (streamed.seconds < 0 || inMemory.seconds < 0) {
            state.SkipWithError("an upload did not finish");
            return;
        }
        streamedSeconds.push_back(streamed.seconds);
        memorySeconds.push_back(inMemory.seconds);
        streamedPeak = std::max(streamedPeak, streamed.peakMiB);
        memoryPeak = std::max(memoryPeak, inMemory.peakMiB);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double mb = fileBytes / (1024.0 * 1024.0);
    state.counters["streamed_peak_MiB"] = streamedPeak;
    state.counters["in_memory_peak_MiB"] = memoryPeak;
    state.counters["streamed_MiB_per_s"] = mb / median(streamedSeconds);
    state.counters["in_memory_MiB_per_s"] = mb / median(memorySeconds);
    state.counters["throughput_ratio"] = median(memorySeconds) / median(streamedSeconds);
    std::printf("upload 100 MiB: streamed peak +%.1f MiB, in-memory peak +%.1f MiB, throughput %.2fx\n",
                streamedPeak, memoryPeak, median(memorySeconds) / median(streamedSeconds));
}
BENCHMARK(uploadLibrary)->Name("upload/library/100MiB")->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
