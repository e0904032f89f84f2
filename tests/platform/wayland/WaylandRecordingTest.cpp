// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/ScreenCastFrameStream.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <mutex>

// Runs inside scripts/wl-session.sh: headless sway with the wlr portal (with the tests' shim preloaded, but
// for the one test that checks a portal that cannot stream). Where sway put a window comes from its IPC.

using namespace quillo;

namespace {

// A window of one colour; animate() makes it change colour on every frame it can draw.
class Swatch : public QRasterWindow
{
public:
    Swatch(const QString &title, QColor colour) : m_colour(colour)
    {
        setTitle(title);
        resize(400, 300);
        m_timer.setInterval(8);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_colour = m_colour == QColor(30, 160, 90) ? QColor(30, 160, 91) : QColor(30, 160, 90);
            update();
        });
    }
    void animate(bool on) { on ? m_timer.start() : m_timer.stop(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
        painted = true;
    }

public:
    bool painted = false;

private:
    QColor m_colour;
    QTimer m_timer;
};

std::optional<QRect> placeOf(const QJsonObject &node, const QString &title)
{
    if (node.value("name").toString() == title &&
        node.value("pid").toInt() == QCoreApplication::applicationPid()) {
        const QJsonObject r = node.value("rect").toObject();
        return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(),
                     r.value("height").toInt());
    }
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(children).toArray()) {
            if (std::optional<QRect> found = placeOf(child.toObject(), title))
                return found;
        }
    }
    return std::nullopt;
}

// The window's rectangle in global points, as sway's IPC says.
std::optional<QRect> placeOf(const QString &title)
{
    QProcess swaymsg;
    swaymsg.start("swaymsg", {"-r", "-t", "get_tree"});
    EXPECT_TRUE(swaymsg.waitForFinished(10000));
    return placeOf(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object(), title);
}

void swaymsg(const QString &command)
{
    QProcess process;
    process.start("swaymsg", {command});
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// What the capture thread delivered.
struct Received
{
    mutable std::mutex mutex;
    QList<StreamFrame> frames; // the newest, or every one while holding
    int count = 0;
    bool hold = false; // keep every frame (the stream's pool runs dry)
    std::optional<QString> failure;

    FrameStream::Sink sink()
    {
        return [this](StreamFrame frame) {
            std::lock_guard lock(mutex);
            ++count;
            if (!hold)
                frames.clear();
            frames.append(std::move(frame));
        };
    }
    int frameCount() const
    {
        std::lock_guard lock(mutex);
        return count;
    }
    std::optional<StreamFrame> last() const
    {
        std::lock_guard lock(mutex);
        return frames.isEmpty() ? std::nullopt : std::optional<StreamFrame>(frames.back());
    }
};

struct Prepared
{
    std::unique_ptr<FrameStream> stream;
    std::optional<FrameStream::Preparation> preparation;
};

Prepared prepareStream(ScreenCastFrameStreamBackend &backend, const QRect &pixels, int fps)
{
    FrameStream::Options options;
    options.display = QGuiApplication::primaryScreen()->name();
    options.pixels = pixels;
    options.fps = fps;
    Prepared prepared;
    prepared.stream = backend.open(options);
    EXPECT_NE(prepared.stream, nullptr);
    if (!prepared.stream)
        return prepared;
    prepared.stream->prepare([&](FrameStream::Preparation p) { prepared.preparation = p; });
    EXPECT_TRUE(test::waitUntil([&] { return prepared.preparation.has_value(); }, 30000));
    return prepared;
}

// The window, shown, painted and moved to (200, 150).
void place(Swatch &window)
{
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.painted && placeOf(window.title()); }));
    swaymsg(QString("[title=\"%1\"] move absolute position 200 150").arg(window.title()));
    ASSERT_TRUE(test::waitUntil([&] {
        const auto p = placeOf(window.title());
        return p && p->topLeft() == QPoint(200, 150);
    }));
}

// The portal's process, found by its name's owner on the bus (never by a process name).
qint64 portalProcess()
{
    const auto reply =
        QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.impl.portal.desktop.wlr");
    return reply.isValid() ? qint64(reply.value()) : 0;
}

} // namespace

// A region of the display holds the window where sway's IPC puts it; a window that keeps changing gives a
// steady stream at no more than the asked rate, a still one a single frame and no error; frames held
// downstream are dropped and counted.
TEST(WaylandRecordingTest, FramesFollowTheScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    Swatch window("quillo-recorded", QColor(30, 160, 90));
    place(window);
    const QRect rect = *placeOf("quillo-recorded");

    ScreenCastFrameStreamBackend backend(QDBusConnection::sessionBus());
    // Odd edges: the region starts 11 pixels left and 7 above the window.
    const QRect region(rect.x() - 11, rect.y() - 7, 500, 400);
    Prepared prepared = prepareStream(backend, region, 30);
    ASSERT_TRUE(prepared.preparation);
    ASSERT_EQ(prepared.preparation->outcome, FrameStream::Preparation::Outcome::ready)
        << prepared.preparation->message.toStdString();
    Received received;
    QObject::connect(prepared.stream.get(), &FrameStream::failed, prepared.stream.get(),
                     [&](const QString &message) { received.failure = message; });
    ASSERT_EQ(prepared.stream->start(received.sink()), QString());

    ASSERT_TRUE(test::waitUntil([&] { return received.frameCount() > 0; }, 10000));
    const StreamFrame first = *received.last();
    ASSERT_EQ(first.image.size(), region.size());
    EXPECT_EQ(first.image.format(), QImage::Format_RGB32);
    const auto colourAt = [&](QPoint p) { return QColor(first.image.pixel(p)).rgb(); };
    EXPECT_EQ(colourAt({11, 7}), QColor(30, 160, 90).rgb());
    EXPECT_EQ(colourAt({11 + 399, 7 + 299}), QColor(30, 160, 90).rgb());
    EXPECT_NE(colourAt({10, 7}), QColor(30, 160, 90).rgb());
    EXPECT_NE(colourAt({11, 6}), QColor(30, 160, 90).rgb());
    EXPECT_NE(colourAt({11 + 400, 7 + 300}), QColor(30, 160, 90).rgb());
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    EXPECT_LT(std::chrono::abs(first.hostTime - std::chrono::duration_cast<std::chrono::nanoseconds>(now)),
              std::chrono::seconds(5));

    // Moving: between 25 and 30 frames a second, stamped in order.
    window.animate(true);
    test::waitUntil([] { return false; }, 300);
    const int before = received.frameCount();
    QElapsedTimer clock;
    clock.start();
    test::waitUntil([&] { return clock.elapsed() >= 2000; }, 3000);
    const double rate = (received.frameCount() - before) * 1000.0 / double(clock.elapsed());
    std::cout << "moving window: " << rate << " frames a second\n";
    EXPECT_GE(rate, 25.0);
    EXPECT_LE(rate, 31.0);

    // Still: at most one more frame, and no error, for two seconds.
    window.animate(false);
    test::waitUntil([] { return false; }, 500);
    const int still = received.frameCount();
    clock.restart();
    test::waitUntil([&] { return clock.elapsed() >= 2000; }, 3000);
    EXPECT_LE(received.frameCount() - still, 1);
    EXPECT_FALSE(received.failure.has_value());

    // Every pooled frame held downstream: the next ones are dropped and counted, none delivered.
    {
        std::lock_guard lock(received.mutex);
        received.hold = true;
    }
    window.animate(true);
    ASSERT_TRUE(test::waitUntil([&] { return prepared.stream->droppedFrames() > 0; }, 10000));
    const int held = received.frameCount();
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(received.frameCount(), held);
    window.animate(false);
    prepared.stream->stop();
    const int stopped = received.frameCount();
    window.animate(true);
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(received.frameCount(), stopped);
    EXPECT_FALSE(received.failure.has_value());
}

namespace {

// Starts a stream of the display's corner, waits for its first frame, does what ends it, and answers how long
// the failure took to arrive.
void expectEndedBy(const std::function<void()> &ending, const char *what)
{
    ScreenCastFrameStreamBackend backend(QDBusConnection::sessionBus());
    Prepared prepared = prepareStream(backend, QRect(0, 0, 640, 480), 30);
    ASSERT_TRUE(prepared.preparation);
    ASSERT_EQ(prepared.preparation->outcome, FrameStream::Preparation::Outcome::ready)
        << prepared.preparation->message.toStdString();
    Received received;
    QObject::connect(prepared.stream.get(), &FrameStream::failed, prepared.stream.get(),
                     [&](const QString &message) { received.failure = message; });
    ASSERT_EQ(prepared.stream->start(received.sink()), QString());
    ASSERT_TRUE(test::waitUntil([&] { return received.frameCount() > 0; }, 10000));
    QElapsedTimer clock;
    clock.start();
    ending();
    ASSERT_TRUE(test::waitUntil([&] { return received.failure.has_value(); }, 5000));
    std::cout << what << ": the stream failed after " << clock.elapsed()
              << " ms: " << received.failure->toStdString() << "\n";
    EXPECT_FALSE(received.failure->isEmpty());
}

} // namespace

// A mode change of the recorded output ends the stream with an error.
TEST(WaylandRecordingTest, ModeChangeEndsTheStream)
{
    expectEndedBy([] { swaymsg("output HEADLESS-1 mode 1280x720"); }, "mode changed");
}

// The portal going away ends the stream with an error.
TEST(WaylandRecordingTest, PortalGoneEndsTheStream)
{
    expectEndedBy(
        [] {
            const qint64 pid = portalProcess();
            ASSERT_GT(pid, 0);
            ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        },
        "portal killed");
}

// A portal that cannot stream (the wlr one without the shim): the start fails cleanly with a reason.
TEST(WaylandRecordingTest, PortalThatCannotStreamFailsTheStart)
{
    ScreenCastFrameStreamBackend backend(QDBusConnection::sessionBus());
    Prepared prepared = prepareStream(backend, QRect(0, 0, 640, 480), 30);
    ASSERT_TRUE(prepared.preparation);
    EXPECT_EQ(prepared.preparation->outcome, FrameStream::Preparation::Outcome::failed);
    EXPECT_FALSE(prepared.preparation->message.isEmpty());
}
