// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A key the desktop binds, from its press to the capture's start: the GlobalShortcuts portal's Activated
// signal through our portal backend, the shortcut catalogue and the dispatcher (permission check first) to
// the capture service, against the bare D-Bus hop of the same signal to a plain receiver in the same run.
// And `quillo --capture fullscreen` handing its request to a running instance, from the process's start to
// its exit, against `quillo --version` in the same run. Runs on a private session bus:
//   dbus-run-session --config-file=tests/support/bus-without-services.conf --
//   build/bench/quillo_shortcuts_bench
#include "BenchMedian.h"
#include "core/DefaultsStore.h"
#include "core/PrivateTempDir.h"
#include "platform/wayland/PortalGlobalShortcuts.h"
#include "shell/GlobalShortcuts.h"
#include "shell/HotKeyDispatcher.h"
#include "shell/Hotkeys.h"
#include "shell/SingleInstance.h"
#include "support/FakeApplicationShell.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/FakePermissionStatus.h"
#include "support/ShellDoubles.h"

#include <QDBusConnection>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Figures
{
    std::vector<double> measured;
    std::vector<double> baseline;
};
Figures pressFigures;
Figures handOverFigures;

// Runs the event loop until done() holds or ms have passed; false on time-out.
bool runUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Receives the portal's Activated signal on the application's own connection and stops the clock there:
// what any press pays before our code runs.
class PlainReceiver : public QObject
{
    Q_OBJECT

public:
    PlainReceiver()
    {
        QDBusConnection::sessionBus().connect(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"), this,
            SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }
    std::function<void()> onPress;

public slots:
    void onActivated(const QDBusObjectPath &, const QString &id, qulonglong, const QVariantMap &)
    {
        if (id == QLatin1String("plain") && onPress)
            onPress();
    }
};

void pressToCaptureStart(benchmark::State &state)
{
    test::FakeGlobalShortcutsPortal portal;
    QTemporaryDir dir;
    DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
    PortalGlobalShortcuts backend(QDBusConnection::sessionBus());
    if (!backend.available()) {
        state.SkipWithError("needs a private session bus (dbus-run-session ...)");
        return;
    }
    GlobalShortcuts shortcuts(store, &backend);
    QStringList log;
    test::FakePermissionStatus permissions(&log);
    test::FakeApplicationShell shell(&log);
    test::FakeCaptureService capture(&log);
    test::FakeRecordingService recording(&log);
    test::FakePinService pins(&log);
    test::FakeHistoryService history(&log);
    HotKeyDispatcher dispatcher(shortcuts, {.permissions = permissions,
                                            .shell = shell,
                                            .capture = capture,
                                            .recording = recording,
                                            .pins = pins,
                                            .history = history});
    dispatcher.registerHotKeys();
    if (!runUntil([&] { return !portal.binds().isEmpty(); }, 10000)) {
        state.SkipWithError("the shortcuts were not bound");
        return;
    }
    const QString session = portal.binds().last().session;
    const QString id = Hotkeys::captureFullscreen().identifier;
    PlainReceiver plain;

    Clock::time_point reached;
    bool arrived = false;
    QEventLoop loop;
    const auto stopClock = [&] {
        reached = Clock::now();
        arrived = true;
        loop.quit();
    };
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    capture.onStart = [&](const CaptureRequest &) { stopClock(); };
    plain.onPress = stopClock;
    // Sends one press (a new timestamp arms the name again) and waits for the clock to stop.
    qulonglong timestamp = 0;
    const auto timedPress = [&](const QString &name) -> std::optional<double> {
        arrived = false;
        const Clock::time_point sent = Clock::now();
        portal.activate(session, name, ++timestamp);
        giveUp.start(5000);
        if (!arrived)
            loop.exec();
        giveUp.stop();
        if (!arrived)
            return std::nullopt;
        return msBetween(sent, reached);
    };
    for (auto _ : state) {
        const std::optional<double> hop = timedPress(QStringLiteral("plain"));
        const std::optional<double> press = timedPress(id);
        if (!hop || !press) {
            state.SkipWithError("a press did not arrive within 5 s");
            return;
        }
        pressFigures.baseline.push_back(*hop);
        pressFigures.measured.push_back(*press);
        state.SetIterationTime(*press * 1e-3);
    }
    state.counters["press_ms"] = median(pressFigures.measured);
    state.counters["dbus_hop_ms"] = median(pressFigures.baseline);
    state.counters["over_hop"] =
        median(pressFigures.measured) / std::max(median(pressFigures.baseline), 1e-9);
}

BENCHMARK(pressToCaptureStart)
    ->Name("shortcut/press-to-capture-start")
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// The running instance's end of the hand-over, on a thread of its own so that the bench's thread may wait
// for the child processes.
class RunningInstance
{
public:
    explicit RunningInstance(const QString &runtimeFolder)
        : m_instance(
              PrivateTempDir::prepare(runtimeFolder + QStringLiteral("/quillo-instance")).valueOr(QString()))
    {
        m_instance.moveToThread(&m_thread);
        QObject::connect(
            &m_instance, &SingleInstance::commandReceived, &m_instance,
            [this](const RemoteCommand &) { m_received = Clock::now().time_since_epoch().count(); },
            Qt::DirectConnection);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_instance,
            [this] {
                m_listening = m_instance.claim({}) == SingleInstance::Role::primary && m_instance.listen();
            },
            Qt::BlockingQueuedConnection);
    }
    ~RunningInstance()
    {
        QMetaObject::invokeMethod(
            &m_instance, [this] { m_instance.stop(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool listening() const { return m_listening; }
    // When the last request arrived; none since forget().
    std::optional<Clock::time_point> received() const
    {
        const Clock::rep at = m_received.load();
        return at ? std::optional(Clock::time_point(Clock::duration(at))) : std::nullopt;
    }
    void forget() { m_received = 0; }
    // The request's arrival, waited for up to bound: the instance answers the launcher before it passes the
    // request on, so a launcher that exits at once may be gone before the request is counted as arrived.
    std::optional<Clock::time_point> receivedWithin(std::chrono::milliseconds bound) const
    {
        const Clock::time_point until = Clock::now() + bound;
        std::optional<Clock::time_point> at = received();
        while (!at && Clock::now() < until) {
            QThread::usleep(200);
            at = received();
        }
        return at;
    }

private:
    QThread m_thread;
    SingleInstance m_instance;
    bool m_listening = false;
    std::atomic<Clock::rep> m_received{0};
};

// Runs quillo with arguments and the given environment to its exit; the milliseconds, none on a failure.
std::optional<double> runQuillo(const std::vector<const char *> &arguments, char **environment)
{
    std::vector<char *> argv{const_cast<char *>(QUILLO_BINARY)};
    for (const char *argument : arguments)
        argv.push_back(const_cast<char *>(argument));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point started = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, QUILLO_BINARY, &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return msBetween(started, Clock::now());
}

void handOverAgainstVersion(benchmark::State &state)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RunningInstance instance(runtime.path());
    if (!instance.listening()) {
        state.SkipWithError("could not stand in for the running instance");
        return;
    }
    // The children's environment: ours, with the private runtime folder, so that they find the stand-in.
    std::vector<QByteArray> kept;
    for (char **entry = environ; *entry; ++entry) {
        if (!QByteArray(*entry).startsWith("XDG_RUNTIME_DIR="))
            kept.push_back(*entry);
    }
    kept.push_back("XDG_RUNTIME_DIR=" + QFile::encodeName(runtime.path()));
    std::vector<char *> environment;
    for (QByteArray &entry : kept)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    std::vector<double> received;
    for (auto _ : state) {
        const std::optional<double> version = runQuillo({"--version"}, environment.data());
        instance.forget();
        const Clock::time_point started = Clock::now();
        const std::optional<double> capture = runQuillo({"--capture", "fullscreen"}, environment.data());
        const std::optional<Clock::time_point> arrived = instance.receivedWithin(std::chrono::seconds(2));
        if (!version || !capture || !arrived) {
            state.SkipWithError("quillo failed, or its request did not arrive");
            return;
        }
        handOverFigures.baseline.push_back(*version);
        handOverFigures.measured.push_back(*capture);
        received.push_back(msBetween(started, *arrived));
        state.SetIterationTime(*capture * 1e-3);
    }
    state.counters["capture_ms"] = median(handOverFigures.measured);
    state.counters["received_ms"] = median(received);
    state.counters["version_ms"] = median(handOverFigures.baseline);
    state.counters["over_version"] =
        median(handOverFigures.measured) / std::max(median(handOverFigures.baseline), 1e-9);
}

BENCHMARK(handOverAgainstVersion)
    ->Name("shortcut/hand-over-vs-version")
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace quillo

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using quillo::median;
    const auto &press = quillo::pressFigures;
    if (!press.measured.empty())
        std::printf("portal press to capture start: %.3f ms (median), D-Bus hop alone %.3f ms, target 2 ms\n",
                    median(press.measured), median(press.baseline));
    const auto &handOver = quillo::handOverFigures;
    if (!handOver.measured.empty())
        std::printf("quillo --capture fullscreen %.1f ms, quillo --version %.1f ms (medians), ratio %.2fx, "
                    "target 1.2x\n",
                    median(handOver.measured), median(handOver.baseline),
                    median(handOver.measured) / median(handOver.baseline));
    return 0;
}

#include "ShortcutPressBench.moc"
