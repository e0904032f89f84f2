// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Stills in a Wayland session. A fullscreen still to its complete PNG on disk, with nothing that changes the
// picture (the PNG keeps the portal's file), the same encoded again by us, and with the default automatic
// background, against the portal's round trip alone (asked until it names its file), alternating in one run;
// and the stages on the way: reading and decoding the file, our encode of the decoded pixels, keeping the
// file's pixel data. And the whole way a bound key takes: `quillo --capture fullscreen` handed to a running
// agent (the real program, with the defaults) to the complete PNG in its export folder, against the portal's
// round trip alone, alternating in one run.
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
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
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

// The round trip timed under name; false (the run skipped) when the portal gave no still.
bool timedRoundTrip(benchmark::State &state, WaylandPlatform &session, const std::string &name)
{
    QElapsedTimer timer;
    timer.start();
    if (!roundTrip(session)) {
        state.SkipWithError("the portal gave no still");
        return false;
    }
    times[name].push_back(timer.nsecsElapsed() / 1e9);
    return true;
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
        if (!timedRoundTrip(state, *session, "round trip"))
            return;
        state.SetIterationTime(times["round trip"].back());
        for (const auto &[path, name] : paths) {
            QElapsedTimer timer;
            timer.start();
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

// The program measured: this build's, or another (QUILLO_BENCH_BINARY) to compare two builds in one session.
const char *quilloBinary()
{
    static const QByteArray chosen = qEnvironmentVariableIsSet("QUILLO_BENCH_BINARY")
                                         ? qgetenv("QUILLO_BENCH_BINARY")
                                         : QByteArray(QUILLO_BINARY);
    return chosen.constData();
}

// Whether folder holds a PNG that ends.
bool completePng(const QDir &folder)
{
    for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.size() > 12 && file.seek(file.size() - 8) &&
            file.read(8) == QByteArray("IEND\xae\x42\x60\x82", 8))
            return true;
    }
    return false;
}

// The real agent in a home of its own, with the defaults but past onboarding and saving into exportFolder().
// It shares the session's runtime folder (the compositor's socket is there), where a later start finds it.
class RunningAgent
{
public:
    RunningAgent()
    {
        const QString home = m_home.path();
        QDir().mkpath(home + QStringLiteral("/config/Quillo"));
        QDir().mkpath(exportFolder());
        QFile settings(home + QStringLiteral("/config/Quillo/settings.json"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(QJsonDocument(QJsonObject{{QStringLiteral("onboardingDone"), true},
                                                     {QStringLiteral("login"), false},
                                                     {QStringLiteral("exportLoc"), exportFolder()}})
                               .toJson());
        settings.close();
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), home);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        m_agent.setProcessEnvironment(m_environment);
        m_agent.setStandardOutputFile(home + QStringLiteral("/agent.log"));
        m_agent.setStandardErrorFile(home + QStringLiteral("/agent.log"));
        m_agent.start(QString::fromLocal8Bit(quilloBinary()), {});
    }
    ~RunningAgent()
    {
        m_agent.terminate();
        if (!m_agent.waitForFinished(10000))
            m_agent.kill();
        m_agent.waitForFinished();
    }

    QString exportFolder() const { return m_home.path() + QStringLiteral("/Export"); }

    // Listening, and settled: its start-up work (fonts, the card's window) is over.
    bool ready()
    {
        const QString socket = QFileInfo(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) +
                                         QStringLiteral("/quillo-instance/instance.socket"))
                                   .absoluteFilePath();
        if (!m_agent.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket) && m_agent.state() == QProcess::Running && waited.elapsed() < 30000)
            QThread::msleep(50);
        QThread::sleep(5);
        return QFile::exists(socket) && m_agent.state() == QProcess::Running;
    }

    // Runs quillo with arguments in the agent's environment and waits for a new complete PNG in the export
    // folder; the seconds from the start to that file, none on a failure. The folder is watched, not polled:
    // a poll every half millisecond took 30-50 ms of processor time a command from the two cores the portal,
    // the compositor and the agent share, and so weighed on the measured command alone.
    std::optional<double> commandToFile(const std::vector<const char *> &arguments)
    {
        std::vector<QByteArray> entries;
        for (const QString &entry : m_environment.toStringList())
            entries.push_back(entry.toLocal8Bit());
        std::vector<char *> environment;
        for (QByteArray &entry : entries)
            environment.push_back(entry.data());
        environment.push_back(nullptr);
        std::vector<char *> argv{const_cast<char *>(quilloBinary())};
        for (const char *argument : arguments)
            argv.push_back(const_cast<char *>(argument));
        argv.push_back(nullptr);
        QDir folder(exportFolder());
        // Written to a temporary name and renamed into place: a file moved in is complete.
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0 || inotify_add_watch(watch, QFile::encodeName(exportFolder()).constData(),
                                           IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
            if (watch >= 0)
                ::close(watch);
            return std::nullopt;
        }
        QElapsedTimer timer;
        timer.start();
        pid_t child = 0;
        std::optional<double> seconds;
        int status = 0;
        bool exited = false;
        if (posix_spawn(&child, quilloBinary(), nullptr, nullptr, argv.data(), environment.data()) == 0) {
            while (!seconds && timer.elapsed() < 10000) {
                pollfd changed{watch, POLLIN, 0};
                const bool woken = poll(&changed, 1, 20) > 0;
                // The events are read before the folder is looked at: the name's reservation (an empty file
                // closed) and the rename over it may come close together, and events read after the look
                // would be lost with the rename's.
                char events[4096];
                while (woken && read(watch, events, sizeof events) > 0) {
                }
                if (woken && completePng(folder))
                    seconds = timer.nsecsElapsed() / 1e9;
                if (!exited && waitpid(child, &status, WNOHANG) == child) {
                    exited = true;
                    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                        break;
                }
            }
            if (!exited)
                waitpid(child, &status, 0);
        }
        ::close(watch);
        for (const QString &name : folder.entryList(QDir::Files))
            folder.remove(name);
        return seconds;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_agent;
};

// The portal's round trip alone, then `quillo --capture fullscreen` to the complete file, in every iteration;
// the user's pause after each file, while its card is still on screen.
void commandToFile(benchmark::State &state)
{
    WaylandPlatform *session = platform();
    if (!session) {
        state.SkipWithError("needs the screenshot portal (scripts/wl-session.sh)");
        return;
    }
    RunningAgent agent;
    if (!agent.ready()) {
        state.SkipWithError("the agent did not start");
        return;
    }
    for (auto _ : state) {
        if (!timedRoundTrip(state, *session, "round trip, command run"))
            return;
        QThread::msleep(300);
        const std::optional<double> seconds = agent.commandToFile({"--capture", "fullscreen"});
        if (!seconds) {
            state.SkipWithError("quillo --capture fullscreen wrote no PNG");
            return;
        }
        times["command to file"].push_back(*seconds);
        state.SetIterationTime(*seconds);
        QThread::msleep(500);
    }
    const double portal = median(times["round trip, command run"]);
    state.counters["command_ms"] = median(times["command to file"]) * 1e3;
    state.counters["portal_ms"] = portal * 1e3;
    state.counters["x_portal"] = median(times["command to file"]) / std::max(portal, 1e-9);
}
BENCHMARK(commandToFile)
    ->Name("wayland/still/command_to_file")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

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
