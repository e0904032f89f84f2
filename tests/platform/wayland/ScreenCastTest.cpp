// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PipeWireFrameStream.h"
#include "platform/wayland/ScreenCastCrop.h"
#include "platform/wayland/ScreenCastPortal.h"
#include "platform/wayland/ScreenCastStreams.h"
#include "support/FakeScreenCastPortal.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace quillo;
using namespace std::chrono_literals;

namespace {

const QRect left(0, 0, 1920, 1080);
const QRect right(1920, 0, 1280, 720); // at scale 2: 2560 x 1440 pixels

ScreenCastStream stream(quint32 node, std::optional<QPoint> position, std::optional<QSize> size)
{
    return ScreenCastStream{node, position, size};
}

} // namespace

// Which of the Start answer's streams shows the display asked for.
TEST(ScreenCastStreamsTest, ChoosesTheStreamOfTheDisplay)
{
    struct Case
    {
        const char *name;
        QList<ScreenCastStream> streams;
        QRect display;
        QSize pixels;
        std::optional<quint32> chosen; // none: refused with a reason
    };
    const Case cases[] = {
        {"none", {}, left, left.size(), std::nullopt},
        {"the one display", {stream(41, QPoint(0, 0), QSize(1920, 1080))}, left, left.size(), 41},
        {"several: the second",
         {stream(41, QPoint(0, 0), QSize(1920, 1080)), stream(42, QPoint(1920, 0), QSize(1280, 720))},
         right,
         QSize(2560, 1440),
         42},
        {"size in pixels", {stream(42, QPoint(1920, 0), QSize(2560, 1440))}, right, QSize(2560, 1440), 42},
        {"another display",
         {stream(41, QPoint(0, 0), QSize(1920, 1080))},
         right,
         QSize(2560, 1440),
         std::nullopt},
        {"same place, other size",
         {stream(41, QPoint(0, 0), QSize(1280, 720))},
         left,
         left.size(),
         std::nullopt},
        {"a lone stream without a size", {stream(43, QPoint(0, 0), std::nullopt)}, left, left.size(), 43},
        {"a lone stream without a place",
         {stream(43, std::nullopt, QSize(1920, 1080))},
         left,
         left.size(),
         43},
        {"several without sizes",
         {stream(43, QPoint(0, 0), std::nullopt), stream(44, QPoint(1920, 0), std::nullopt)},
         left,
         left.size(),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = ScreenCastStreams::choose(c.streams, c.display, c.pixels);
        if (c.chosen) {
            ASSERT_TRUE(std::holds_alternative<ScreenCastStream>(chosen));
            EXPECT_EQ(std::get<ScreenCastStream>(chosen).node, *c.chosen);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(chosen));
            EXPECT_FALSE(std::get<QString>(chosen).isEmpty());
        }
    }
}

// The region (display pixels) in a buffer of the whole display, at scale 1 and 2, with odd edges.
TEST(ScreenCastCropTest, RegionInTheBuffer)
{
    struct Case
    {
        const char *name;
        QRect region;
        QSize display;
        QSize buffer;
        std::optional<QRect> crop;
    };
    const Case cases[] = {
        {"scale 1, odd edges", QRect(101, 57, 400, 300), QSize(1920, 1080), QSize(1920, 1080),
         QRect(101, 57, 400, 300)},
        {"scale 2, odd edges", QRect(3, 1, 2556, 1438), QSize(2560, 1440), QSize(2560, 1440),
         QRect(3, 1, 2556, 1438)},
        {"the whole display", QRect(0, 0, 2560, 1440), QSize(2560, 1440), QSize(2560, 1440),
         QRect(0, 0, 2560, 1440)},
        {"over the right edge", QRect(1800, 1000, 200, 100), QSize(1920, 1080), QSize(1920, 1080),
         QRect(1800, 1000, 120, 80)},
        {"outside", QRect(1920, 0, 10, 10), QSize(1920, 1080), QSize(1920, 1080), std::nullopt},
        {"a buffer of the points at scale 2", QRect(0, 0, 100, 100), QSize(2560, 1440), QSize(1280, 720),
         std::nullopt},
        {"a buffer after a mode change", QRect(0, 0, 100, 100), QSize(1920, 1080), QSize(1280, 720),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenCastCrop::region(c.region, c.display, c.buffer), c.crop);
    }
}

// One pass: the right pixels from a padded buffer at an odd offset, red and blue in place for either byte
// order, and opaque whatever the padding byte held.
TEST(ScreenCastCropTest, CopiesTheRegionOpaque)
{
    const int width = 13;
    const int height = 5;
    const int stride = width * 4 + 12;
    for (const auto order : {ScreenCastCrop::Order::bgr, ScreenCastCrop::Order::rgb}) {
        SCOPED_TRACE(order == ScreenCastCrop::Order::bgr ? "BGRx" : "RGBx");
        QByteArray buffer(stride * height, char(0x55));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uchar *p = reinterpret_cast<uchar *>(buffer.data()) + y * stride + x * 4;
                const uchar red = uchar(10 * x + y);
                const uchar green = uchar(100 + y);
                const uchar blue = uchar(200 + x);
                p[0] = order == ScreenCastCrop::Order::bgr ? blue : red;
                p[1] = green;
                p[2] = order == ScreenCastCrop::Order::bgr ? red : blue;
                p[3] = 0; // BGRx: undefined
            }
        }
        // Nine pixels a row: two steps of four and one alone.
        const QRect crop(3, 1, 9, 3);
        QImage frame(crop.size(), QImage::Format_RGB32);
        ScreenCastCrop::copy(reinterpret_cast<const uchar *>(buffer.constData()), stride, crop, order, frame);
        for (int y = 0; y < crop.height(); ++y) {
            for (int x = 0; x < crop.width(); ++x) {
                const int sx = crop.x() + x;
                const int sy = crop.y() + y;
                SCOPED_TRACE(testing::Message() << x << "," << y);
                EXPECT_EQ(frame.pixel(x, y), qRgba(10 * sx + sy, 100 + sy, 200 + sx, 255));
            }
        }
    }
}

// A buffer's stamp: its presentation time on the monotonic clock when it has a plausible one, else its
// arrival.
TEST(PipeWireFrameStreamTest, FrameTimeFromPtsOrArrival)
{
    const std::chrono::nanoseconds arrival = 5000s;
    struct Case
    {
        const char *name;
        std::optional<qint64> pts;
        std::chrono::nanoseconds expected;
    };
    const Case cases[] = {
        {"no header", std::nullopt, arrival},
        {"zero", 0, arrival},
        {"16 ms before arrival", (arrival - 16ms).count(), arrival - 16ms},
        {"2 ms after arrival", (arrival + 2ms).count(), arrival + 2ms},
        {"another clock, far back", (arrival - 3600s).count(), arrival},
        {"another clock, far ahead", (arrival + 1'000'000s).count(), arrival},
        {"negative", -5, arrival},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PipeWireFrameStream::frameTime(c.pts, arrival), c.expected);
    }
}

namespace {

ScreenCastPortal::Answer runHandshake(ScreenCastPortal &portal, const ScreenCastPortal::Request &request)
{
    std::optional<ScreenCastPortal::Answer> answer;
    portal.start(request, [&](ScreenCastPortal::Answer a) { answer = std::move(a); });
    EXPECT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    return answer.value_or(ScreenCastPortal::Answer{});
}

ScreenCastPortal::Request leftDisplay(bool cursor, QString token = {})
{
    return ScreenCastPortal::Request{left, left.size(), cursor, std::move(token)};
}

} // namespace

// The whole handshake against the portal's double: one monitor, the cursor as asked, the kept permission sent
// and the new one handed back, a PipeWire descriptor of our own; the session closed when the client goes.
TEST(ScreenCastPortalTest, HandshakeSharesTheDisplay)
{
    test::FakeScreenCastPortal fake;
    fake.setStart(0, {{40, QPoint(1920, 0), QSize(1280, 720)}, {41, QPoint(0, 0), QSize(1920, 1080)}},
                  "token-2");
    {
        ScreenCastPortal portal(QDBusConnection::sessionBus());
        const ScreenCastPortal::Answer answer = runHandshake(portal, leftDisplay(true, "token-1"));
        ASSERT_EQ(answer.outcome, ScreenCastPortal::Answer::Outcome::ready) << answer.message.toStdString();
        EXPECT_EQ(answer.node, 41u);
        EXPECT_EQ(answer.restoreToken, "token-2");
        ASSERT_GE(answer.fd, 0);
        EXPECT_NE(fcntl(answer.fd, F_GETFD), -1);
        ::close(answer.fd);

        const QList<test::FakeScreenCastPortal::Call> calls = fake.calls();
        ASSERT_EQ(calls.size(), 4);
        EXPECT_EQ(calls[0].method, "CreateSession");
        EXPECT_EQ(calls[1].method, "SelectSources");
        EXPECT_EQ(calls[2].method, "Start");
        EXPECT_EQ(calls[3].method, "OpenPipeWireRemote");
        const QVariantMap &select = calls[1].options;
        EXPECT_EQ(select.value("types").toUInt(), 1u);
        EXPECT_FALSE(select.value("multiple").toBool());
        EXPECT_EQ(select.value("cursor_mode").toUInt(), 2u);
        EXPECT_EQ(select.value("persist_mode").toUInt(), 2u);
        EXPECT_EQ(select.value("restore_token").toString(), "token-1");
        EXPECT_FALSE(fake.sessionClosed());
    }
    EXPECT_TRUE(test::waitUntil([&] { return fake.sessionClosed(); }));

    // Without the cursor, and without a kept permission: hidden, and no token sent.
    ScreenCastPortal portal(QDBusConnection::sessionBus());
    const ScreenCastPortal::Answer answer = runHandshake(portal, leftDisplay(false));
    ASSERT_EQ(answer.outcome, ScreenCastPortal::Answer::Outcome::ready);
    ::close(answer.fd);
    const QVariantMap select = fake.calls()[5].options;
    EXPECT_EQ(select.value("cursor_mode").toUInt(), 1u);
    EXPECT_FALSE(select.contains("restore_token"));
}

// The user closing the chooser is a cancel; the desktop refusing, or sharing another display, a failure with
// a reason; nothing is opened then.
TEST(ScreenCastPortalTest, CancelledRefusedOrAnotherDisplay)
{
    struct Case
    {
        const char *name;
        uint code;
        QList<test::FakeScreenCastPortal::Stream> streams;
        ScreenCastPortal::Answer::Outcome outcome;
    };
    const Case cases[] = {
        {"chooser closed", 1, {}, ScreenCastPortal::Answer::Outcome::cancelled},
        {"refused", 2, {}, ScreenCastPortal::Answer::Outcome::failed},
        {"no stream", 0, {}, ScreenCastPortal::Answer::Outcome::failed},
        {"another display",
         0,
         {{40, QPoint(1920, 0), QSize(1280, 720)}},
         ScreenCastPortal::Answer::Outcome::failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeScreenCastPortal fake;
        fake.setStart(c.code, c.streams);
        ScreenCastPortal portal(QDBusConnection::sessionBus());
        const ScreenCastPortal::Answer answer = runHandshake(portal, leftDisplay(true));
        EXPECT_EQ(answer.outcome, c.outcome);
        EXPECT_EQ(answer.fd, -1);
        EXPECT_EQ(answer.message.isEmpty(), c.outcome == ScreenCastPortal::Answer::Outcome::cancelled);
        for (const auto &call : fake.calls())
            EXPECT_NE(call.method, "OpenPipeWireRemote");
    }
}

// Answers go to the request they answer: two handshakes at once each finish with the portal's own answer,
// and a Response that another peer on the bus sends for an outstanding request is not heard.
TEST(ScreenCastPortalTest, AnswersReachTheirRequestFromThePortalOnly)
{
    test::FakeScreenCastPortal fake;
    fake.setStart(0, {{41, QPoint(0, 0), QSize(1920, 1080)}});
    fake.holdStartAnswers();
    ScreenCastPortal first(QDBusConnection::sessionBus());
    ScreenCastPortal second(QDBusConnection::sessionBus());
    std::optional<ScreenCastPortal::Answer> answers[2];
    first.start(leftDisplay(true), [&](ScreenCastPortal::Answer a) { answers[0] = std::move(a); });
    second.start(leftDisplay(false), [&](ScreenCastPortal::Answer a) { answers[1] = std::move(a); });
    ASSERT_TRUE(test::waitUntil([&] { return fake.heldStartHandles().size() == 2; }));

    // Another peer answers both first, naming a stream of its own.
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "cast-stranger");
    QVariantMap streamProperties;
    streamProperties.insert("position", QVariant::fromValue(test::FakeCastPair{0, 0}));
    streamProperties.insert("size", QVariant::fromValue(test::FakeCastPair{1920, 1080}));
    QVariantMap results;
    results.insert("streams", QVariant::fromValue(QList<test::FakeCastStream>{{99, streamProperties}}));
    for (const QString &handle : fake.heldStartHandles()) {
        QDBusMessage forged =
            QDBusMessage::createSignal(handle, "org.freedesktop.portal.Request", "Response");
        forged << 0u << results;
        stranger.send(forged);
    }
    // A round trip on the same connection: the bus has passed the forged answers on before it answers.
    stranger.interface()->serviceOwner("org.freedesktop.DBus");
    fake.releaseStartAnswers();

    ASSERT_TRUE(test::waitUntil([&] { return answers[0] && answers[1]; }));
    for (const auto &answer : answers) {
        ASSERT_EQ(answer->outcome, ScreenCastPortal::Answer::Outcome::ready) << answer->message.toStdString();
        EXPECT_EQ(answer->node, 41u);
        ::close(answer->fd);
    }
    QDBusConnection::disconnectFromBus("cast-stranger");
}

// Without a portal on the bus: a failure that names what is missing, at once.
TEST(ScreenCastPortalTest, NoPortalFailsAtOnce)
{
    ScreenCastPortal portal(QDBusConnection::sessionBus());
    EXPECT_FALSE(portal.available());
    const ScreenCastPortal::Answer answer = runHandshake(portal, leftDisplay(true));
    EXPECT_EQ(answer.outcome, ScreenCastPortal::Answer::Outcome::failed);
    EXPECT_TRUE(answer.message.contains("ScreenCast"));
}
