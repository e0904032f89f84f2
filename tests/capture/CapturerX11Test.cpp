// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/Capturer.h"
#include "capture/ScreenCatalog.h"
#include "core/WindowRole.h"
#include "platform/x11/X11Platform.h"
#include "support/TestWindows.h"

#include <QProcess>
#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::TestWindows;
using test::waitUntil;

constexpr quint32 red = 0xff0000, blue = 0x0000ff, green = 0x00ff00;

quint32 rgbAt(const QImage &image, QPoint at)
{
    return image.pixel(at) & 0xffffff;
}

// The capturer over the real X11 backends, against windows of another X client.
class CapturerX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_platform = X11Platform::create();
        ASSERT_NE(m_platform, nullptr) << "needs the xcb platform";
        m_capturer = std::make_unique<Capturer>(m_platform->screenGrabber(), m_platform->windowList());
        m_own = std::make_unique<TestWindows>(m_platform->connection().get());
        ASSERT_FALSE(ScreenCatalog::displays().isEmpty());
        m_display = ScreenCatalog::displays().first();
    }

    xcb_window_t show(const TestWindows::Spec &spec, TestWindows *owner = nullptr)
    {
        TestWindows &windows = owner ? *owner : m_windows;
        const xcb_window_t window = windows.create(spec);
        EXPECT_TRUE(waitUntil([&] { return windows.isViewable(window); }));
        windows.sync();
        return window;
    }
    std::optional<QImage> area(std::optional<QRectF> rect)
    {
        std::optional<QImage> image;
        m_capturer->captureArea(m_display, rect, std::nullopt, {}, [&](CaptureOutcome<QImage> outcome) {
            EXPECT_TRUE(outcome.ok()) << (outcome.failure ? outcome.failure->description.toStdString() : "");
            image = outcome.value;
        });
        return image;
    }
    void waitForPixel(QPoint at, quint32 rgb)
    {
        EXPECT_TRUE(waitUntil([&] {
            const auto image = area(QRectF(at, QSizeF(1, 1)));
            return image && rgbAt(*image, {0, 0}) == rgb;
        }));
    }

    std::unique_ptr<X11Platform> m_platform;
    std::unique_ptr<Capturer> m_capturer;
    DisplayInfo m_display;
    TestWindows m_windows;
    std::unique_ptr<TestWindows> m_own; // our panels: only ours can be left out
};

TEST_F(CapturerX11Test, DisplayAndSnappedAreaWithoutOurPanel)
{
    constexpr quint32 rootColour = 0x00ffff;
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#00ffff")}),
        0);
    const auto restore = qScopeGuard([] {
        QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("black")});
    });
    show({QRect(500, 500, 100, 100), red, false});
    const xcb_window_t panel = show({QRect(550, 550, 100, 100), green, false}, m_own.get());
    waitForPixel({560, 560}, green);
    m_platform->screenGrabber().setExcludedFromCapture(panel, true);

    const auto display = area(std::nullopt);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->size(), QSize(1920, 1080));
    EXPECT_EQ(rgbAt(*display, {599, 599}), red) << "the panel over the window is left out";
    EXPECT_EQ(rgbAt(*display, {620, 620}), rootColour) << "the root's colour under the panel";
    EXPECT_EQ(rgbAt(*display, {10, 10}), rootColour);

    // Edges at 499.6 / 499.4 points snap to 500 / 499 pixels: exactly one row above the window.
    const auto snapped = area(QRectF(499.6, 499.4, 10.2, 10.2));
    ASSERT_TRUE(snapped);
    ASSERT_EQ(snapped->size(), QSize(10, 11));
    EXPECT_EQ(rgbAt(*snapped, {0, 0}), rootColour);
    EXPECT_EQ(rgbAt(*snapped, {0, 1}), red);
    EXPECT_EQ(rgbAt(*snapped, {9, 10}), red);
}

TEST_F(CapturerX11Test, CoveredWindowWithShadowAndItsBody)
{
    const xcb_window_t window = show({QRect(700, 200, 300, 200), red, true});
    show({QRect(800, 150, 400, 150), blue, false});
    waitForPixel({900, 250}, blue);

    std::optional<Capturer::WindowImage> shot;
    m_capturer->captureWindowWithShadow(windowHandle(window), true,
                                        [&](CaptureOutcome<Capturer::WindowImage> outcome) {
                                            ASSERT_TRUE(outcome.ok());
                                            shot = outcome.value;
                                        });
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->scale, 1);
    const auto frame = m_platform->connection().geometry(*m_platform->connection().toplevel(window));
    ASSERT_TRUE(frame);
    const QPoint client = shot->body + (m_windows.position(window) - frame->topLeft());
    for (const QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199)}) {
        SCOPED_TRACE(corner.x() * 1000 + corner.y());
        EXPECT_EQ(shot->image.pixel(client + corner), 0xff000000u | red);
    }
    EXPECT_GT(shot->image.width(), frame->width()) << "our shadow around the frame";
    EXPECT_EQ(qAlpha(shot->image.pixel(shot->body)), 255);
    EXPECT_LT(qAlpha(shot->image.pixel(shot->body - QPoint(1, 1))), 250);
}

TEST_F(CapturerX11Test, WindowListOffersOnlyCapturableWindows)
{
    const xcb_window_t back = show({QRect(100, 100, 300, 200), red, true, "Back"});
    const xcb_window_t front = show({QRect(150, 150, 300, 200), blue, true, "Front"});
    const xcb_window_t tiny = show({QRect(600, 100, 30, 30), red, true, "Tiny"});
    const xcb_window_t dock = show(
        {QRect(0, 1040, 300, 40), red, true, "Dock", std::string("d\0D", 4), "_NET_WM_WINDOW_TYPE_DOCK"});
    const xcb_window_t invisible = show({QRect(700, 100, 200, 200), red, true, "Invisible"});
    const xcb_window_t panel = show({QRect(900, 100, 200, 200), red, true, "Panel"}, m_own.get());
    const xcb_window_t hidden = show({QRect(1100, 100, 200, 200), red, true, "Hidden"});
    m_windows.setCardinal(invisible, "_NET_WM_WINDOW_OPACITY", 0x00ffffff); // below 1 %
    m_platform->screenGrabber().setExcludedFromCapture(panel, true);
    m_windows.unmap(hidden);
    m_windows.raise(front);

    QList<WindowHandle> offered;
    const auto ids = [&] {
        std::optional<Capturer::Content> content;
        m_capturer->shareableContent(
            [&](CaptureOutcome<Capturer::Content> outcome) { content = outcome.value; });
        offered.clear();
        for (const CapturableWindow &window : m_capturer->capturableWindows(*content))
            offered.append(window.windowID);
        return offered;
    };
    // The window manager settles stacking and unmapping asynchronously.
    EXPECT_TRUE(waitUntil([&] {
        return ids() == QList<WindowHandle>({windowHandle(front), windowHandle(back)});
    })) << "offered "
        << offered.size() << " windows";
    (void)tiny;
    (void)dock;
}

// A window of ours grown past its picture (a pin zooming takes its screen) is picked by what it shows: else
// it would stand in front of every other window the pointer goes over.
TEST_F(CapturerX11Test, OurWindowIsOfferedByWhatItShows)
{
    const xcb_window_t other = show({QRect(700, 500, 300, 200), red, true, "Other"});
    QWidget grown;
    grown.setWindowTitle(QStringLiteral("Grown"));
    grown.setGeometry(100, 100, 1000, 800);
    const QRect shown(200, 150, 240, 160);
    grown.setProperty(shownFrameProperty, shown);
    grown.show();

    std::optional<QRectF> offered;
    EXPECT_TRUE(waitUntil([&] {
        std::optional<Capturer::Content> content;
        m_capturer->shareableContent(
            [&](CaptureOutcome<Capturer::Content> outcome) { content = outcome.value; });
        offered.reset();
        for (const CapturableWindow &window : m_capturer->capturableWindows(*content))
            if (window.windowID == windowHandle(xcb_window_t(grown.winId())))
                offered = window.frame;
        return offered && *offered == QRectF(shown);
    })) << "offered "
        << (offered ? offered->width() : 0.0) << " wide";
    (void)other;
}

TEST_F(CapturerX11Test, GoneWindowAndUnpluggedDisplayFail)
{
    std::optional<CaptureFailure> failure;
    m_capturer->captureWindowWithShadow(
        windowHandle(0x3fffff01), true,
        [&](CaptureOutcome<Capturer::WindowImage> outcome) { failure = outcome.failure; });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, CaptureFailure::Error::noWindow);

    DisplayInfo unplugged = m_display;
    unplugged.id = m_display.id + 1;
    failure.reset();
    m_capturer->captureArea(unplugged, std::nullopt, std::nullopt, {},
                            [&](CaptureOutcome<QImage> outcome) { failure = outcome.failure; });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, CaptureFailure::Error::noDisplay);
}

} // namespace
} // namespace quillo
