// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Stills in a Wayland session. A fullscreen still to its complete PNG on disk, with nothing that changes the
// picture (the PNG keeps the portal's file), the same encoded again by us, and with the default automatic
// background, against the portal's round trip alone (asked until it names its file), alternating in one run;
// and the stages on the way: reading and decoding the file, our encode of the decoded pixels, keeping the
// file's pixel data.
// Cutting a display out of a 5120x2160 still needs no session. The rest needs one:
// taskset -c 0,1 scripts/wl-session.sh build/bench/quillo_wayland_bench
#include "BenchMedian.h"
#include "backgrounds/AutoBackgroundProcessor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "capture/ImageFileWriter.h"
#include "core/EncodedOrigin.h"
#include "imaging/ImageOps.h"
#include "platform/wayland/PortalStillFile.h"
#include "platform/wayland/StillLayout.h"
#include "platform/wayland/WaylandPlatform.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillo {

namespace {

std::map<std::string, std::vector<double>> times;

void record(benchmark::State &state, const std::string &name, const QElapsedTimer &timer)
{
    const double seconds = timer.nsecsElapsed() / 1e9;
    times[name].push_back(seconds);
    state.SetIterationTime(seconds);
}

// Made on first use, and gone before the application (main).
std::unique_ptr<WaylandPlatform> made;

WaylandPlatform *platform()
{
    if (!made && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        made = std::make_unique<WaylandPlatform>(QDBusConnection::sessionBus());
    return made && made->portal().available() ? made.get() : nullptr;
}

// The portal asked for a still until it names its file; the file is left where it is.
std::optional<PortalScreenshot::Answer> roundTrip(WaylandPlatform &session)
{
    QEventLoop loop;
    std::optional<PortalScreenshot::Answer> answer;
    session.portal().take([&](PortalScreenshot::Answer given) {
        if (given.outcome == PortalScreenshot::Answer::Outcome::taken)
            answer = std::move(given);
        loop.quit();
    });
    loop.exec();
    return answer;
}

// The stages of one still: read and decode the portal's file, then our encode of its pixels against
// keeping the file's pixel data. The file is read as written for a request made later, so it is not
// removed and serves every iteration.
void stages(benchmark::State &state)
{
    WaylandPlatform *session = platform();
    const std::optional<PortalScreenshot::Answer> answer = session ? roundTrip(*session) : std::nullopt;
    if (!answer) {
        state.SkipWithError("needs the screenshot portal (scripts/wl-session.sh)");
        return;
    }
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(1);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const PortalStillFile::Loaded loaded = PortalStillFile::load(answer->uri, later);
        if (loaded.image.isNull()) {
            state.SkipWithError("the still cannot be read");
            return;
        }
        record(state, "read and decode", timer);
        timer.restart();
        const Result<QByteArray> encoded = ImageOps::encode(loaded.image, FileFormat::png, 1);
        benchmark::DoNotOptimize(encoded);
        times["our encode"].push_back(timer.nsecsElapsed() / 1e9);
        const QImage attached = EncodedOrigin::attach(loaded.image, loaded.bytes, loaded.format);
        timer.restart();
        const Result<QByteArray> kept = ImageOps::encode(attached, FileFormat::png, 1);
        benchmark::DoNotOptimize(kept);
        times["kept file"].push_back(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(stages)->Name("wayland/still/read_and_decode")->UseManualTime()->Unit(benchmark::kMillisecond);

// What a fullscreen still's PNG costs after the portal has answered, done as the save does it.
enum class Path {
    kept,         // nothing changes the picture: the portal's pixel data is kept
    encodedAgain, // the same picture encoded by us (how every still was written before)
    background,   // composed with the default recipe, as the default automatic background does
};

std::optional<QString> stillToPng(WaylandPlatform &session, Path path, CompositionPainter &painter,
                                  const QString &folder)
{
    QEventLoop loop;
    QImage image;
    session.screenGrabber().grabDisplays({QGuiApplication::primaryScreen()->name()}, {},
                                         [&](QList<ScreenGrab> grabs) {
                                             if (grabs.size() == 1 && grabs.first().ok())
                                                 image = grabs.first().image;
                                             loop.quit();
                                         });
    loop.exec();
    if (image.isNull())
        return std::nullopt;
    if (path == Path::encodedAgain)
        image.detach(); // its own pixels, which no file is known for
    if (path == Path::background) {
        const Result<QImage> composed =
            AutoBackgroundProcessor::compose(painter, image, 1, BackgroundPresetData{}, std::nullopt);
        if (!composed)
            return std::nullopt;
        image = *composed;
    }
    ImageFileWriter::Job job;
    job.image = image;
    job.folder = folder;
    job.fileName = QStringLiteral("still.png");
    const Result<QString> written = ImageFileWriter::write(job);
    return written ? std::optional(*written) : std::nullopt;
}

// The portal's round trip alone and the three ways to a complete PNG, one after the other in every
// iteration, so that the load of the moment weighs on all four alike.
void toPng(benchmark::State &state)
{
    WaylandPlatform *session = platform();
    if (!session) {
        state.SkipWithError("needs the screenshot portal (scripts/wl-session.sh)");
        return;
    }
    BackgroundRenderer pictures;
    CompositionPainter painter(pictures);
    QTemporaryDir folder;
    const std::vector<std::pair<Path, std::string>> paths = {{Path::kept, "to PNG, kept"},
                                                             {Path::encodedAgain, "to PNG, encoded again"},
                                                             {Path::background, "to PNG, background"}};
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!roundTrip(*session)) {
            state.SkipWithError("the portal gave no still");
            return;
        }
        record(state, "round trip", timer);
        for (const auto &[path, name] : paths) {
            timer.restart();
            const std::optional<QString> written = stillToPng(*session, path, painter, folder.path());
            if (!written) {
                state.SkipWithError("no PNG was written");
                return;
            }
            times[name].push_back(timer.nsecsElapsed() / 1e9);
            QFile::remove(*written);
        }
    }
}
BENCHMARK(toPng)->Name("wayland/still/to_png")->UseManualTime()->Unit(benchmark::kMillisecond);

// Two displays at scale 2 side by side: cutting the right one out is a view, no copy of its 22 MB.
void cutDisplay(benchmark::State &state)
{
    const StillLayout layout({{"L", QRect(0, 0, 1280, 1080), 2.0}, {"R", QRect(1280, 0, 1280, 1080), 2.0}});
    QImage still(5120, 2160, QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    const uchar *begin = still.constBits();
    const uchar *end = begin + still.sizeInBytes();
    bool shared = true;
    for (auto _ : state) {
        const std::optional<QImage> right = layout.cut(still, "R");
        shared = shared && right && right->constBits() >= begin && right->constBits() < end;
        benchmark::DoNotOptimize(right->constBits());
    }
    state.counters["shares_the_still"] = shared ? 1 : 0;
}
BENCHMARK(cutDisplay)->Name("wayland/cut/5120x2160")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace quillo

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    quillo::made.reset();
    const double portal = quillo::median(quillo::times["round trip"]);
    for (const auto &[name, values] : quillo::times) {
        const double value = quillo::median(values);
        std::printf("wayland still: %-22s median %6.1f ms", name.c_str(), value * 1e3);
        if (portal > 0)
            std::printf(", %.2fx the portal's round trip", value / portal);
        std::printf("\n");
    }
    return 0;
}
