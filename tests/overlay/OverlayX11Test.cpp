// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/Capturer.h"
#include "capture/ScreenCatalog.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "overlay/HintStrip.h"
#include "overlay/OverlaySession.h"
#include "overlay/OverlaySurfaceFactory.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/OverlayWindowPool.h"
#include "platform/x11/X11Platform.h"
#include "support/FakeApplicationShell.h"
#include "support/TestWindows.h"
#include "ui/TouchInput.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::TestWindows;
using test::waitUntil;
using Outcome = OverlayOutcome;

// The user's hand: xdotool, another X client, with an argument list.
void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QStringList dragArguments(QPoint from, QPoint to)
{
    const QPoint mid = (from + to) / 2;
    return {"mousemove",
            QString::number(from.x()),
            QString::number(from.y()),
            "mousedown",
            "1",
            "mousemove",
            QString::number(mid.x()),
            QString::number(mid.y()),
            "mousemove",
            QString::number(to.x()),
            QString::number(to.y()),
            "mouseup",
            "1"};
}

// A real selection session over the X11 backends: the overlay windows of OverlaySurfaceFactory, the
// capturer's window list and stills, and xdotool's pointer and keys.
class OverlayX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_platform = X11Platform::create();
        ASSERT_NE(m_platform, nullptr) << "needs the xcb platform";
        m_store = std::make_unique<DefaultsStore>(m_dir.filePath(QStringLiteral("settings.json")));
        m_prefs = std::make_unique<Preferences>(*m_store);
        m_capturer = std::make_unique<Capturer>(m_platform->screenGrabber(), m_platform->windowList(),
                                                &m_prefs->capture());
        m_displays = std::make_unique<ScreenDisplayCatalog>(
            &m_platform->windowSystem(), &m_platform->windowList(), X11Platform::capabilities());
    }
    void TearDown() override
    {
        m_session.reset();
        QCoreApplication::processEvents();
    }

    void start(OverlayModel::Mode mode)
    {
        OverlaySession::Environment env;
        env.capturer = m_capturer.get();
        env.prefs = m_prefs.get();
        env.displays = m_displays.get();
        env.shell = &m_shell;
        env.makeSurface = OverlaySurfaceFactory(*m_prefs, m_touch, &m_platform->screenGrabber(),
                                                m_platform->windowSystem(), X11Platform::capabilities());
        m_session = std::make_unique<OverlaySession>(env, true);
        m_session->onFinish = [this](const Outcome &outcome) { m_outcome = outcome; };
        m_session->start(mode, false);
        ASSERT_TRUE(waitUntil([&] {
            for (OverlayView *view : m_session->views()) {
                auto *window = qobject_cast<OverlayWindow *>(view->window());
                if (window && window->hasGrabs())
                    return true;
            }
            return false;
        })) << "an overlay is up and holds the keyboard and pointer";
        ASSERT_TRUE(waitUntil(
            [&] { return !m_session->capturable().isEmpty() || mode == OverlayModel::Mode::area; }));
    }

    // As the resident agent has them: overlay windows kept ready by one factory across sessions.
    OverlaySurfaceFactory keptOverlays()
    {
        const OverlaySurfaceFactory factory(*m_prefs, m_touch, &m_platform->screenGrabber(),
                                            m_platform->windowSystem(), X11Platform::capabilities());
        factory.prepare(ScreenCatalog::displays(), true);
        return factory;
    }
    std::unique_ptr<OverlaySession> frozenSession(const OverlaySurfaceFactory &factory)
    {
        OverlaySession::Environment env;
        env.capturer = m_capturer.get();
        env.prefs = m_prefs.get();
        env.displays = m_displays.get();
        env.shell = &m_shell;
        env.makeSurface = factory;
        auto session = std::make_unique<OverlaySession>(env, true);
        session->onFinish = [](const Outcome &) {};
        return session;
    }

    bool finished()
    {
        return waitUntil([&] { return m_outcome.has_value(); });
    }

    std::optional<QImage> screen(const DisplayInfo &display, const QRectF &rect)
    {
        std::optional<QImage> image;
        m_capturer->captureArea(display, rect, std::nullopt, {},
                                [&](CaptureOutcome<QImage> outcome) { image = outcome.value; });
        return image;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<X11Platform> m_platform;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_prefs;
    TouchInput m_touch;
    std::unique_ptr<Capturer> m_capturer;
    std::unique_ptr<ScreenDisplayCatalog> m_displays;
    test::FakeApplicationShell m_shell;
    std::unique_ptr<OverlaySession> m_session;
    std::optional<Outcome> m_outcome;
    TestWindows m_windows;
};

// What the server shows now at a point of the screen, our windows included.
QColor onScreen(QPoint at)
{
    QGuiApplication::sync();
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

TEST_F(OverlayX11Test, AKeptOverlayComesBackWithTheNewScreenNotTheLastSessionsPicture)
{
    const OverlaySurfaceFactory factory = keptOverlays();
    const QPoint probe(1700, 150);
    for (const char *colour : {"#c81e1e", "#1e3cc8"}) {
        SCOPED_TRACE(colour);
        QProcess::execute(QStringLiteral("xsetroot"),
                          {QStringLiteral("-solid"), QString::fromLatin1(colour)});
        QGuiApplication::sync();
        auto session = frozenSession(factory);
        session->start(OverlayModel::Mode::area, false);
        // Before any turn of the event loop: the frame the window came on screen with.
        const QColor shown = onScreen(probe);
        const QColor root(QString::fromLatin1(colour));
        EXPECT_NEAR(shown.red(), root.red() * 0.55, 6);
        EXPECT_NEAR(shown.blue(), root.blue() * 0.55, 6);
        session->finish(Outcome::cancelled());
        session.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(factory.pool().readyCount(), 1) << "kept for the next session";
    }
}

// Counts the paints of overlay views that cover the whole display, and those of the hint strip.
class FullPaints : public QObject
{
public:
    int count = 0;
    int hints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *view = qobject_cast<OverlayView *>(watched);
        if (view && (QRegion(view->rect()) - static_cast<QPaintEvent *>(event)->region()).isEmpty())
            ++count;
        if (qobject_cast<HintStrip *>(watched))
            ++hints;
        return false;
    }
};

TEST_F(OverlayX11Test, AKeptOverlayPaintsTheWholeDisplayOncePerSession)
{
    const OverlaySurfaceFactory factory = keptOverlays();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first session" : "second session");
        FullPaints paints;
        qApp->installEventFilter(&paints);
        auto session = frozenSession(factory);
        session->start(OverlayModel::Mode::area, false);
        ASSERT_TRUE(waitUntil([&] {
            const QList<OverlayView *> views = session->views();
            auto *window = views.isEmpty() ? nullptr : qobject_cast<OverlayWindow *>(views.at(0)->window());
            return window && window->hasGrabs() && paints.count > 0;
        }));
        // Activation, focus and the view's own showing once each repainted it all again, and the hint
        // strip's parts queued a second frame of their own: nothing marks the end of paints that must not
        // come, so they are given the time they took.
        QTest::qWait(300);
        EXPECT_EQ(paints.count, 1);
        EXPECT_EQ(paints.hints, 1);
        auto *window = session->views().value(0)->window();
        EXPECT_FALSE(m_windows.keptOffScreen(xcb_window_t(window->winId())))
            << "without a compositor the overlay draws on the screen itself";
        qApp->removeEventFilter(&paints);
        session->finish(Outcome::cancelled());
        session.reset();
        QCoreApplication::processEvents();
    }
}

TEST_F(OverlayX11Test, DragAndReturnGiveExactlyThatAreaWithTheScreensPixels)
{
    const xcb_window_t window = m_windows.create({QRect(200, 150, 500, 400), 0x2080ff, false});
    ASSERT_TRUE(waitUntil([&] { return m_windows.isViewable(window); }));
    m_windows.sync();
    start(OverlayModel::Mode::area);
    xdotool(dragArguments({100, 100}, {500, 400}));
    xdotool({"key", "Return"});
    ASSERT_TRUE(finished());
    const auto *area = std::get_if<Outcome::Area>(&m_outcome->value);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->rect, QRectF(100, 100, 400, 300));
    EXPECT_EQ(area->display, ScreenCatalog::displays().first());
    ASSERT_TRUE(area->frozen);
    ASSERT_EQ(area->frozen->size(), QSize(400, 300));
    m_session.reset();
    const std::optional<QImage> live = screen(area->display, area->rect);
    ASSERT_TRUE(live);
    EXPECT_EQ(area->frozen->convertToFormat(QImage::Format_RGB32),
              live->convertToFormat(QImage::Format_RGB32))
        << "the frozen crop is the screen's own pixels, without the overlay";
    EXPECT_EQ(area->frozen->pixel(150, 100) & 0xffffff, 0x2080ffu);
}

TEST_F(OverlayX11Test, AClickInWindowModeCapturesThatWindow)
{
    TestWindows::Spec spec{QRect(400, 300, 360, 240), 0x30c060, true};
    spec.title = "Overlay click target";
    const xcb_window_t window = m_windows.create(spec);
    ASSERT_TRUE(waitUntil([&] { return m_windows.isViewable(window); }));
    m_windows.sync();
    start(OverlayModel::Mode::window);
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(
            m_session->capturable().begin(), m_session->capturable().end(),
            [](const CapturableWindow &w) { return w.title == QStringLiteral("Overlay click target"); });
    }));
    xdotool({"mousemove", "560", "400", "sleep", "0.1", "click", "1"});
    ASSERT_TRUE(finished());
    const auto *picked = std::get_if<Outcome::Window>(&m_outcome->value);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->window.title, QStringLiteral("Overlay click target"));
    EXPECT_TRUE(picked->shadow) << "the window-shadow setting is on by default";
}

TEST_F(OverlayX11Test, EscapeCancels)
{
    start(OverlayModel::Mode::area);
    QList<QPointer<OverlayView>> views;
    for (OverlayView *view : m_session->views())
        views << view;
    xdotool({"mousemove", "300", "300", "key", "Escape"});
    ASSERT_TRUE(finished());
    EXPECT_TRUE(m_outcome->isCancelled());
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(views.begin(), views.end(), [](auto &v) { return !v; });
    })) << "the overlay windows are gone";
}

TEST_F(OverlayX11Test, AltDragReachesTheOverlayNotTheWindowManager)
{
    start(OverlayModel::Mode::area);
    xdotool({"mousemove", "600", "500", "keydown", "alt", "mousedown", "1", "mousemove", "620", "520",
             "mousemove", "640", "530", "mouseup", "1", "keyup", "alt"});
    ASSERT_TRUE(waitUntil(
        [&] { return m_session->model().selection().has_value() && !m_session->model().interacting(); }));
    EXPECT_EQ(m_session->model().selection()->rect, QRectF(560, 470, 80, 60))
        << "grown about the press point";
    EXPECT_FALSE(m_outcome) << "a standard selection stays adjustable";
}

TEST_F(OverlayX11Test, ADragOnTheRightDisplayGivesThatDisplay)
{
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    if (displays.size() < 2)
        GTEST_SKIP() << "runs on the two-monitor server";
    const DisplayInfo right = displays[1];
    start(OverlayModel::Mode::area);
    // xdotool moves in the server's pixels; a display keeps its top-left corner in points.
    const QPoint origin = right.frame.topLeft().toPoint();
    xdotool(dragArguments(origin + QPoint(100, 100), origin + QPoint(300, 250)));
    const double s = right.scale;
    xdotool({"key", "Return"});
    ASSERT_TRUE(finished());
    const auto *area = std::get_if<Outcome::Area>(&m_outcome->value);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->display, right);
    EXPECT_EQ(area->rect, QRectF(100 / s, 100 / s, 200 / s, 150 / s));
    ASSERT_TRUE(area->frozen);
    EXPECT_EQ(area->frozen->size(), QSize(200, 150)) << "exactly the dragged pixels";
}

} // namespace
} // namespace quillo
