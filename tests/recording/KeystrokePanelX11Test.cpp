// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbScreenGrabber.h"
#include "recording/KeystrokeHUD.h"
#include "recording/KeystrokeHUDView.h"
#include "recording/KeystrokePill.h"
#include "recording/OverlayCompositor.h"
#include "support/TestWindows.h"
#include "support/WaitUntil.h"
#include "ui/HUDWindow.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <optional>

namespace quillo {
namespace {

using test::waitUntil;

// The server's view of a window, read on a connection of its own as another program would.
class ServerView
{
public:
    ServerView() : m_c(xcb_connect(nullptr, nullptr), &xcb_disconnect) {}

    bool viewable(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(m_c.get(), xcb_get_window_attributes(m_c.get(), window), nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // What of the window shows: its drawn shape within its size (window coordinates).
    QRegion shown(xcb_window_t window, QSize size) const
    {
        std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
            xcb_shape_get_rectangles_reply(
                m_c.get(), xcb_shape_get_rectangles(m_c.get(), window, XCB_SHAPE_SK_BOUNDING), nullptr),
            &std::free);
        QRegion shape;
        if (!reply)
            return shape;
        const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
            shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        return shape & QRect(QPoint(0, 0), size);
    }
    // The screen's pixels in area (root pixels); null when the server gives none.
    QImage read(const QRect &area) const
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c.get())).data;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_c.get(),
                                xcb_get_image(m_c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                              int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                                              uint16_t(area.height()), ~0u),
                                nullptr),
            &std::free);
        if (!reply || reply->depth < 24 ||
            xcb_get_image_data_length(reply.get()) < 4 * area.width() * area.height())
            return {};
        return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), 4 * area.width(),
                      QImage::Format_RGB32)
            .copy();
    }
    // Whether the screen holds white text on a dark capsule in area (root pixels).
    bool showsPill(const QRect &area) const
    {
        const QImage pixels = read(area);
        int white = 0, dark = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb pixel = pixels.pixel(x, y);
                const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
                white += std::min({r, g, b}) >= 200;
                dark += std::max({r, g, b}) <= 70;
            }
        return white >= 4 && dark >= 40;
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_c;
};

// As during a recording: the server keeps our windows off screen and composites them itself (the grabber
// asks for that), and another program's window lies under the panel.
class KeystrokePanelX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!X11WindowSystem::isAvailable())
            GTEST_SKIP() << "needs Qt on xcb";
        windows.emplace();
        qt = XcbConnection::fromApplication();
        ASSERT_TRUE(qt);
        grabber = std::make_unique<XcbScreenGrabber>(*qt);
    }

    // The window under the panel, filled with colour, once it shows.
    xcb_window_t windowBelow(QRgb colour)
    {
        const xcb_window_t below = others.create({QRect(0, 0, 640, 480), colour, false});
        EXPECT_TRUE(waitUntil([&] { return others.isViewable(below); }));
        return below;
    }

    std::optional<X11WindowSystem> windows;
    std::unique_ptr<XcbConnection> qt;
    std::unique_ptr<XcbScreenGrabber> grabber;
    test::TestWindows others;
};

// The panel is shown when the recording starts, cut to nothing, so that the first key only reshapes it: a
// first show waits for the window system far longer than a frame. When the pill goes, nothing of it stays
// on the screen, and the panel is back, mapped and cut to nothing, for the next key.
TEST_F(KeystrokePanelX11Test, MappedCutAwayAtStartAndAKeyOnlyReshapesIt)
{
    windowBelow(0x808080);
    const QRectF region(0, 0, 640, 480);
    OverlayCompositor compositor{QSize(640, 480), 1.0, QPointF()};
    KeystrokeHUD hud{compositor, region, 1.0, &*windows, [] { return 100.0; }};
    HUDWindow &panel = *hud.panel();
    const auto window = xcb_window_t(panel.winId());
    ServerView server;
    ASSERT_TRUE(waitUntil([&] { return server.viewable(window); })) << "mapped before any key";
    EXPECT_TRUE(server.shown(window, panel.size()).isEmpty()) << "cut to nothing while no key";
    // The pill of one letter: the middle of the strip, above its bottom padding.
    const QSize pill = KeystrokePill::size(QStringLiteral("q"));
    const QRect pillInPanel(QPoint((panel.width() - pill.width()) / 2,
                                   panel.height() - KeystrokeHUDView::bottomPadding - pill.height()),
                            pill);
    const QRect onScreen = pillInPanel.translated(panel.geometry().topLeft());
    EXPECT_FALSE(server.showsPill(onScreen));

    hud.type(QStringLiteral("q"), true);
    EXPECT_EQ(xcb_window_t(panel.winId()), window) << "the same window, reshaped";
    ASSERT_TRUE(waitUntil([&] { return server.showsPill(onScreen); })) << "the first key shows the pill";
    const QRegion shown = server.shown(window, panel.size());
    EXPECT_TRUE(pillInPanel.adjusted(-1, -1, 1, 1).contains(shown.boundingRect()))
        << "cut to the pill, nothing opaque over the rest of the strip";
    EXPECT_GE(shown.boundingRect().width(), pill.width() - 2);

    hud.hideNow();
    EXPECT_TRUE(waitUntil([&] { return !server.showsPill(onScreen); }, 5000))
        << "the pill left on the screen";
    EXPECT_TRUE(waitUntil([&] {
        return server.viewable(window) && server.shown(window, panel.size()).isEmpty();
    })) << "ready for the next key: mapped, cut to nothing";
    EXPECT_TRUE(panel.isCutAway());
}

// A pill replaced by a narrower one (a single letter after a combination): the panel is cut to the new
// pill, and the screen must show the window below where the wider one was, not its last picture. The window
// below repaints itself in one of two greys every frame, as a busy program under a recording does.
TEST_F(KeystrokePanelX11Test, ANarrowerPillLeavesNothingOfTheWiderOne)
{
    constexpr QRgb greys[] = {0x808080, 0x989898};
    const xcb_window_t below = windowBelow(greys[0]);
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> painter(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
    QTimer repaint;
    int frame = 0;
    repaint.callOnTimeout([&] {
        const uint32_t colour = greys[++frame % 2];
        xcb_change_window_attributes(painter.get(), below, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(painter.get(), 0, below, 0, 0, 0, 0);
        xcb_flush(painter.get());
    });
    repaint.start(16);
    OverlayCompositor compositor{QSize(640, 480), 1.0, QPointF()};
    KeystrokeHUD hud{compositor, QRectF(0, 0, 640, 480), 1.0, &*windows, [] { return 100.0; }};
    HUDWindow &panel = *hud.panel();
    ServerView server;
    const auto pillOnScreen = [&](const QString &text) {
        const QSize pill = KeystrokePill::size(text);
        return QRect(QPoint((panel.width() - pill.width()) / 2,
                            panel.height() - KeystrokeHUDView::bottomPadding - pill.height()),
                     pill)
            .translated(panel.geometry().topLeft());
    };
    const QString wide = QStringLiteral("Ctrl+Alt+Shift+Delete");
    const QRect wideOnScreen = pillOnScreen(wide);
    hud.type(wide, false);
    ASSERT_TRUE(waitUntil([&] { return server.showsPill(wideOnScreen); }));

    hud.type(QStringLiteral("q"), true);
    ASSERT_EQ(hud.text(), QStringLiteral("q"));
    const QRect narrowOnScreen = pillOnScreen(QStringLiteral("q"));
    ASSERT_TRUE(waitUntil([&] { return server.showsPill(narrowOnScreen); }));
    // Outside the narrow pill (and its soft edge), everything the wide one covered is the window below.
    const QRegion uncovered = QRegion(wideOnScreen) - QRegion(narrowOnScreen.adjusted(-2, -2, 2, 2));
    const auto stale = [&] {
        const QImage pixels = server.read(wideOnScreen);
        int count = 0;
        for (const QRect &rect : uncovered)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    count += !std::ranges::count(
                        greys, pixels.pixel(x - wideOnScreen.x(), y - wideOnScreen.y()) & 0xffffff);
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return stale() == 0; }, 3000))
        << stale() << " pixels of the wider pill left on the screen";
}

} // namespace
} // namespace quillo
