// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/CaptureExclusionMark.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/XcbRootBackground.h"
#include "support/TestWindows.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>

#include <gtest/gtest.h>

#include <QWindow>

#include <xcb/xcb.h>

#include <functional>

#include <unistd.h>

namespace quillo {
namespace {

// The test windows, their marker colours and the wait for a condition.
using namespace test;

class XcbScreenGrabberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_platform = X11Platform::create();
        ASSERT_NE(m_platform, nullptr) << "needs the xcb platform";
        m_own = std::make_unique<TestWindows>(m_platform->connection().get());
    }
    void TearDown() override
    {
        m_windows.withdrawRootBackground();
        setRootColour("black");
    }

    // As a user sets it: the root paints the colour, nothing is published.
    static void setRootColour(const QString &colour)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), colour}), 0);
    }

    XcbScreenGrabber &grabber() { return m_platform->screenGrabber(); }

    // Creates the window and waits until the server shows it where asked (managed ones get a frame).
    xcb_window_t show(TestWindows &owner, const TestWindows::Spec &spec)
    {
        const xcb_window_t window = owner.create(spec);
        EXPECT_TRUE(waitUntil([&] { return owner.isViewable(window); }));
        owner.sync();
        return window;
    }
    xcb_window_t show(const TestWindows::Spec &spec) { return show(m_windows, spec); }
    // Waits until a grab shows rgb at a root pixel (the window manager maps frames asynchronously).
    void waitForPixel(QPoint at, quint32 rgb)
    {
        EXPECT_TRUE(waitUntil([&] {
            const ScreenGrab grab = grabber().grabArea(QRect(at, QSize(1, 1)), {});
            return grab.ok() && rgbAt(grab.image, 0, 0) == rgb;
        })) << "pixel "
            << at.x() << "," << at.y();
    }

    std::unique_ptr<X11Platform> m_platform;
    TestWindows m_windows;              // another program's
    std::unique_ptr<TestWindows> m_own; // ours: made on the grabber's own connection
};

TEST_F(XcbScreenGrabberTest, DisplayAndAreaGrabsHaveExactPixels)
{
    show({QRect(100, 100, 200, 150), red, false});
    show({QRect(250, 150, 100, 100), blue, false});
    waitForPixel({300, 200}, blue);

    const ScreenGrab display = grabber().grabArea(QRect(0, 0, 1920, 1080), {});
    ASSERT_TRUE(display.ok());
    EXPECT_EQ(display.image.size(), QSize(1920, 1080));
    struct Probe
    {
        const char *name;
        QPoint at;
        quint32 rgb;
    };
    const Probe probes[] = {
        {"red top-left corner", {100, 100}, red}, {"just left of red", {99, 100}, 0},
        {"just above red", {100, 99}, 0},         {"red below blue", {249, 249}, red},
        {"blue over red", {250, 150}, blue},      {"blue bottom-right corner", {349, 249}, blue},
        {"just right of blue", {350, 200}, 0},
    };
    for (const Probe &probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_EQ(rgbAt(display.image, probe.at.x(), probe.at.y()), probe.rgb);
    }

    // An area that straddles the red/blue edge: exactly its own pixels, nothing resampled.
    const ScreenGrab area = grabber().grabArea(QRect(245, 145, 10, 10), {});
    ASSERT_TRUE(area.ok());
    ASSERT_EQ(area.image.size(), QSize(10, 10));
    EXPECT_EQ(rgbAt(area.image, 4, 4), red);
    EXPECT_EQ(rgbAt(area.image, 5, 5), blue);
    EXPECT_EQ(rgbAt(area.image, 4, 9), red);
    EXPECT_EQ(area.image.pixel(0, 0) >> 24, 0xffu) << "screen pixels are opaque";
}

TEST_F(XcbScreenGrabberTest, AreaOutsideTheScreenIsBlack)
{
    show({QRect(0, 0, 50, 50), green, false});
    waitForPixel({0, 0}, green);
    const ScreenGrab grab = grabber().grabArea(QRect(-10, -10, 20, 20), {});
    ASSERT_TRUE(grab.ok());
    ASSERT_EQ(grab.image.size(), QSize(20, 20));
    EXPECT_EQ(rgbAt(grab.image, 0, 0), 0u);
    EXPECT_EQ(rgbAt(grab.image, 10, 10), green);
}

TEST_F(XcbScreenGrabberTest, OnlyOurOwnMarkedOrInvisibleWindowsAreLeftOut)
{
    show({QRect(400, 400, 300, 300), red, false});
    struct Row
    {
        const char *name;
        bool ours;
        bool marked;
        bool invisible;
        bool leftOut;
        xcb_window_t window = XCB_WINDOW_NONE;
    };
    Row rows[] = {
        {"our marked panel", true, true, false, true},
        {"our unmarked window", true, false, false, false},
        // Without a compositor the server still draws a window at opacity 0.
        {"our window at opacity 0", true, false, true, true},
        {"another program's marked window", false, true, false, false},
        {"another program's window at opacity 0 claiming our pid", false, false, true, false},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        Row &row = rows[i];
        TestWindows &owner = row.ours ? *m_own : m_windows;
        row.window = show(owner, {QRect(410 + 50 * i, 410, 40, 40), green, false});
        if (row.marked)
            owner.setCardinal(row.window, CaptureExclusionMark::propertyName, 1);
        if (row.invisible) {
            owner.setCardinal(row.window, "_NET_WM_PID", quint32(getpid()));
            owner.setCardinal(row.window, "_NET_WM_WINDOW_OPACITY", 0);
        }
    }
    waitForPixel({420 + 50 * (int(std::size(rows)) - 1), 420}, green);
    m_own->sync();
    m_windows.sync();

    const ScreenGrab grab = grabber().grabArea(QRect(400, 400, 300, 300), {});
    ASSERT_TRUE(grab.ok());
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rgbAt(grab.image, 20 + 50 * i, 20), rows[i].leftOut ? red : green);
        EXPECT_EQ(rgbAt(grab.image, 55 + 50 * i, 20), red) << "between the windows";
    }

    grabber().setExcludedFromCapture(rows[0].window, false);
    const ScreenGrab again = grabber().grabArea(QRect(400, 400, 300, 300), {});
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(rgbAt(again.image, 20, 20), green) << "unmarked, our panel shows again";
}

TEST_F(XcbScreenGrabberTest, SeveralAreasAreReadTogetherAndEachLeavesOurPanelOut)
{
    show({QRect(100, 100, 400, 200), red, false});
    const xcb_window_t panel = show(*m_own, {QRect(250, 150, 100, 100), green, false});
    m_own->setCardinal(panel, CaptureExclusionMark::propertyName, 1);
    m_own->sync();
    ASSERT_TRUE(waitUntil([&] {
        const auto root = grabber().grabRoot(QRect(260, 160, 1, 1));
        return root && rgbAt(*root, 0, 0) == green;
    }));

    int meanwhile = 0;
    ScreenGrabBackend::Options options;
    options.meanwhile = [&] { ++meanwhile; };
    const QList<QRect> areas = {QRect(100, 100, 200, 200), QRect(), QRect(300, 100, 250, 250)};
    const QList<ScreenGrab> grabs = grabber().grabAreas(areas, options);
    EXPECT_EQ(meanwhile, 1);
    ASSERT_EQ(grabs.size(), 3);
    ASSERT_TRUE(grabs[0].ok());
    EXPECT_EQ(grabs[0].pixels, areas[0]);
    EXPECT_EQ(rgbAt(grabs[0].image, 160, 60), red) << "the panel's left part is left out";
    EXPECT_EQ(rgbAt(grabs[0].image, 0, 0), red);
    EXPECT_FALSE(grabs[1].ok()) << "an empty area fails alone";
    ASSERT_TRUE(grabs[2].ok());
    ASSERT_EQ(grabs[2].image.size(), QSize(250, 250));
    EXPECT_EQ(rgbAt(grabs[2].image, 20, 60), red) << "the panel's right part is left out";
    EXPECT_EQ(rgbAt(grabs[2].image, 220, 220), 0u) << "beyond the red window";
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grabs[i].image, grabber().grabArea(areas[i], {}).image) << "as a grab of the area alone";
    }
}

TEST_F(XcbScreenGrabberTest, AWindowDrawnDirectlyIsNoLongerKeptOffScreenAndStaysLeftOut)
{
    show({QRect(400, 400, 300, 300), red, false});
    QWindow direct, kept;
    for (QWindow *window : {&direct, &kept}) {
        window->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window->setGeometry(420, 420, 100, 100);
        window->create();
        grabber().setExcludedFromCapture(*window, true);
    }
    grabber().drawDirectlyToScreen(direct);
    direct.show();
    kept.show();
    ASSERT_TRUE(waitUntil([&] {
        return m_windows.isViewable(xcb_window_t(direct.winId())) &&
               m_windows.isViewable(xcb_window_t(kept.winId()));
    }));
    EXPECT_FALSE(m_windows.keptOffScreen(xcb_window_t(direct.winId())));
    EXPECT_TRUE(m_windows.keptOffScreen(xcb_window_t(kept.winId()))) << "every other window stays redirected";
    const ScreenGrab grab = grabber().grabArea(QRect(400, 400, 300, 300), {});
    ASSERT_TRUE(grab.ok());
    EXPECT_EQ(rgbAt(grab.image, 50, 50), red) << "still left out of grabs";
}

// A grab asks for the marks of the windows we had at the last grab along with the pixels, and for those of
// windows made since then afterwards: a panel is left out from its first grab on, and one that is gone since
// costs nothing.
TEST_F(XcbScreenGrabberTest, PanelsMadeOrGoneSinceTheLastGrabAreHandled)
{
    const QRect area(800, 600, 300, 200);
    show({area, red, false});
    waitForPixel(area.topLeft(), red);
    const QRect places[] = {QRect(820, 620, 60, 60), QRect(920, 620, 60, 60)};
    // The colour grabbed inside a place.
    const auto inside = [&](const QRect &place) {
        const ScreenGrab grab = grabber().grabArea(area, {});
        EXPECT_TRUE(grab.ok());
        return grab.ok() ? rgbAt(grab.image, place.x() + 10 - area.x(), place.y() + 10 - area.y()) : 0u;
    };
    xcb_window_t last = XCB_WINDOW_NONE;
    for (const QRect &place : places) {
        SCOPED_TRACE(place.x());
        const xcb_window_t panel = show(*m_own, {place, green, false});
        grabber().setExcludedFromCapture(panel, true);
        if (last != XCB_WINDOW_NONE)
            m_own->destroy(last);
        m_own->sync();
        EXPECT_EQ(inside(place), red) << "left out from the first grab on";
        EXPECT_EQ(inside(places[0]), red) << "the first panel, left out or gone";
        grabber().setExcludedFromCapture(panel, false);
        EXPECT_EQ(inside(place), green) << "unmarked, it shows";
        grabber().setExcludedFromCapture(panel, true);
        last = panel;
    }
}

// Where our panel lies, the desktop below it comes back: the other windows, and the root's background
// where no window is, whether the root paints a colour or a desktop publishes its picture.
TEST_F(XcbScreenGrabberTest, UnderOurPanelTheRootBackgroundShows)
{
    struct Row
    {
        const char *name;
        std::function<void()> paintRoot;
        bool published;
        quint32 below;   // the root under the panel
        quint32 outside; // the root as the screen shows it
    };
    const Row rows[] = {
        {"solid root colour", [] { setRootColour("#00ffff"); }, false, 0x00ffff, 0x00ffff},
        {"published root picture",
         [this] {
             setRootColour("#0000ff");
             m_windows.publishRootBackground(magenta, {{QRect(640, 470, 10, 10), yellow}});
         },
         true, magenta, blue},
    };
    show({QRect(400, 400, 200, 200), red, false});
    const xcb_window_t panel = show(*m_own, {QRect(550, 450, 120, 100), green, false});
    grabber().setExcludedFromCapture(panel, true);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.paintRoot();
        m_windows.sync();
        waitForPixel({700, 700}, row.outside);
        const ScreenGrab grab = grabber().grabArea(QRect(350, 350, 400, 300), {});
        ASSERT_TRUE(grab.ok());
        const auto at = [&](int x, int y) { return rgbAt(grab.image, x - 350, y - 350); };
        EXPECT_EQ(at(560, 460), red) << "the window under the panel";
        EXPECT_EQ(at(599, 549), red);
        EXPECT_EQ(at(600, 460), row.below) << "the root under the panel";
        EXPECT_EQ(at(669, 549), row.below);
        EXPECT_EQ(at(645, 475), row.published ? yellow : row.below) << "the picture in place";
        EXPECT_EQ(at(700, 460), row.outside) << "beside the panel the screen as it is";
        EXPECT_EQ(at(360, 360), row.outside);
        EXPECT_EQ(at(450, 450), red);
        EXPECT_EQ(grab.image.pixel(250, 100) >> 24, 0xffu) << "opaque";
        EXPECT_EQ(grab.image.pixel(669 - 350, 549 - 350) >> 24, 0xffu) << "opaque where rebuilt";
    }
}

// Under our panel a translucent window of another program is laid over what lies below it, as a
// compositing manager shows it. (Without one the server shows it unblended; the grab beside the panel then
// differs.)
TEST_F(XcbScreenGrabberTest, UnderOurPanelATranslucentWindowBlendsOverWhatLiesBelow)
{
    xcb_connection_t *c = m_windows.connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_visualid_t argb = 0;
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem && !argb;
         xcb_depth_next(&depth)) {
        if (depth.data->depth == 32 && depth.data->visuals_len > 0)
            argb = xcb_depth_visuals(depth.data)->visual_id;
    }
    if (!argb)
        GTEST_SKIP() << "the server offers no 32-bit visual";
    show({QRect(400, 400, 300, 200), red, false});
    const xcb_colormap_t colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, argb);
    const xcb_window_t glass = xcb_generate_id(c);
    // Green at half coverage, premultiplied.
    const uint32_t values[] = {0x80008000u, 0, 1, colormap};
    xcb_create_window(c, 32, glass, screen->root, 450, 450, 300, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, argb,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
                      values);
    xcb_map_window(c, glass);
    const auto removeGlass = qScopeGuard([&] {
        xcb_destroy_window(c, glass);
        xcb_free_colormap(c, colormap);
        m_windows.sync();
    });
    ASSERT_TRUE(waitUntil([&] { return m_windows.isViewable(glass); }));
    const xcb_window_t panel = show(*m_own, {QRect(550, 420, 250, 160), blue, false});
    grabber().setExcludedFromCapture(panel, true);
    setRootColour("black");
    m_windows.sync();
    waitForPixel({760, 300}, 0);

    const ScreenGrab grab = grabber().grabArea(QRect(400, 400, 400, 200), {});
    ASSERT_TRUE(grab.ok());
    const auto at = [&](int x, int y) { return rgbAt(grab.image, x - 400, y - 400); };
    EXPECT_EQ(at(600, 470), 0x7f8000u) << "half green over red";
    EXPECT_EQ(at(720, 470), 0x008000u) << "half green over the black root";
    EXPECT_EQ(at(690, 430), red) << "the red window alone";
    EXPECT_EQ(at(760, 560), 0u) << "the root alone";
}

TEST_F(XcbScreenGrabberTest, CoveredWindowIsGrabbedWhole)
{
    const xcb_window_t window = show({QRect(800, 300, 200, 120), red, true});
    show({QRect(900, 250, 300, 300), blue, false});
    ASSERT_TRUE(waitUntil([&] { return m_windows.position(window) != QPoint(-1, -1); }));
    waitForPixel({950, 350}, blue);

    const ScreenGrab grab = grabber().grabWindow(window);
    ASSERT_TRUE(grab.ok()) << grab.error->message.toStdString();
    EXPECT_EQ(grab.image.format(), QImage::Format_ARGB32_Premultiplied);
    // The image is the frame with its decorations; the client sits inside it.
    const auto frame = m_platform->connection().geometry(*m_platform->connection().toplevel(window));
    ASSERT_TRUE(frame);
    EXPECT_EQ(grab.image.size(), frame->size());
    const QPoint client = m_windows.position(window) - frame->topLeft();
    ASSERT_GE(client.x(), 0);
    ASSERT_GE(client.y(), 0);
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(199, 0), QPoint(0, 119), QPoint(199, 119), QPoint(150, 60)}) {
        SCOPED_TRACE(corner.x() * 1000 + corner.y());
        EXPECT_EQ(grab.image.pixel(client + corner), 0xff000000u | red) << "covered part included";
    }
}

TEST_F(XcbScreenGrabberTest, GoneOrHiddenWindowsAreNoWindow)
{
    const xcb_window_t hidden = show({QRect(10, 500, 100, 100), red, false});
    m_windows.unmap(hidden);
    m_windows.sync();
    ASSERT_TRUE(waitUntil([&] { return !m_windows.isViewable(hidden); }));
    for (const quint32 window : {quint32(hidden), quint32(0x3fffff01), quint32(0)}) {
        SCOPED_TRACE(window);
        const ScreenGrab grab = grabber().grabWindow(window);
        ASSERT_FALSE(grab.ok());
        EXPECT_EQ(grab.error->kind, ScreenGrabError::Kind::noWindow);
        EXPECT_TRUE(grab.image.isNull());
    }
}

TEST_F(XcbScreenGrabberTest, HiddenDesktopIconsShowThePublishedWallpaper)
{
    // A desktop window paints wallpaper and icons in one; here the whole of it stands for the icons.
    show({QRect(0, 0, 1920, 1080), yellow, true, "Desktop", std::string("desk\0Desk", 10),
          "_NET_WM_WINDOW_TYPE_DESKTOP"});
    show({QRect(1000, 700, 100, 100), blue, false});
    waitForPixel({10, 800}, yellow);
    const QRect area(990, 690, 120, 120);

    const ScreenGrab withoutWallpaper = grabber().grabArea(area, {false, true, {}});
    ASSERT_TRUE(withoutWallpaper.ok());
    EXPECT_EQ(rgbAt(withoutWallpaper.image, 0, 0), yellow) << "no published wallpaper: unchanged";

    m_windows.publishRootBackground(magenta);
    m_windows.sync();
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        const ScreenGrab grab = grabber().grabArea(area, {false, hide, {}});
        ASSERT_TRUE(grab.ok());
        EXPECT_EQ(rgbAt(grab.image, 0, 0), hide ? magenta : yellow);
        EXPECT_EQ(rgbAt(grab.image, 60, 60), blue) << "ordinary windows stay";
    }
    XcbImageReader reader(m_platform->connection());
    const auto wallpaper =
        XcbRootBackground::read(m_platform->connection(), reader, QRect(1900, 1070, 40, 20));
    ASSERT_TRUE(wallpaper);
    EXPECT_EQ(wallpaper->size(), QSize(40, 20));
    EXPECT_EQ(rgbAt(*wallpaper, 0, 0), magenta);
    EXPECT_EQ(rgbAt(*wallpaper, 39, 0), 0u) << "beyond the root: black";
    const QString screen = QGuiApplication::primaryScreen()->name();
    const auto whole = m_platform->wallpaperSource().drawnWallpaper(screen);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), QSize(1920, 1080));
    EXPECT_EQ(m_platform->wallpaperSource().displayPixelSize(screen), QSize(1920, 1080));
    EXPECT_EQ(rgbAt(*whole, 1919, 1079), magenta);
    EXPECT_FALSE(m_platform->wallpaperSource().drawnWallpaper(QStringLiteral("unplugged")));
}

TEST_F(XcbScreenGrabberTest, WallpaperWatchSeesANewRootBackground)
{
    int changes = 0;
    m_platform->wallpaperSource().watchChanges([&changes] { ++changes; });
    m_windows.publishRootBackground(magenta);
    m_windows.sync();
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }));
}

TEST_F(XcbScreenGrabberTest, CursorIsDrawnOnlyWhenAsked)
{
    show({QRect(1300, 100, 200, 200), green, false});
    waitForPixel({1310, 110}, green);
    // The pointer goes back where it was: other suites share this X session.
    xcb_connection_t *c = m_windows.connection();
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> before(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_windows.root()), nullptr), &std::free);
    ASSERT_TRUE(before);
    const auto restore = qScopeGuard([&] {
        xcb_warp_pointer(c, XCB_WINDOW_NONE, m_windows.root(), 0, 0, 0, 0, before->root_x, before->root_y);
        m_windows.sync();
    });
    xcb_warp_pointer(c, XCB_WINDOW_NONE, m_windows.root(), 0, 0, 0, 0, 1400, 200);
    m_windows.sync();
    const QRect area(1350, 150, 100, 100);
    const auto changedPixels = [&](const QImage &image) {
        int changed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                changed += rgbAt(image, x, y) != green;
        return changed;
    };
    const ScreenGrab plain = grabber().grabArea(area, {false, false, {}});
    const ScreenGrab withCursor = grabber().grabArea(area, {true, false, {}});
    ASSERT_TRUE(plain.ok());
    ASSERT_TRUE(withCursor.ok());
    EXPECT_EQ(changedPixels(plain.image), 0);
    EXPECT_GT(changedPixels(withCursor.image), 10);
}

TEST_F(XcbScreenGrabberTest, WindowListReportsStackingAndProperties)
{
    const xcb_window_t back = show({QRect(100, 600, 300, 200), red, true, "Back"});
    const xcb_window_t front = show({QRect(150, 650, 300, 200), blue, true, "Front \u00e9"});
    const xcb_window_t dock = show(
        {QRect(0, 1040, 400, 40), green, true, "Dock", std::string("d\0D", 4), "_NET_WM_WINDOW_TYPE_DOCK"});
    // Ours and another program's window, each carrying the mark: only ours is left out.
    const xcb_window_t ours = show(*m_own, {QRect(500, 600, 200, 100), green, true, "Ours"});
    grabber().setExcludedFromCapture(ours, true);
    m_windows.setCardinal(front, CaptureExclusionMark::propertyName, 1);
    m_windows.setCardinal(back, "_NET_WM_WINDOW_OPACITY", 0);
    m_windows.raise(front);

    QList<WindowRecord> records;
    const auto find = [&](xcb_window_t id) -> const WindowRecord * {
        for (const WindowRecord &record : records)
            if (record.id == windowHandle(id))
                return &record;
        return nullptr;
    };
    const auto indexOf = [&](xcb_window_t id) {
        return std::find_if(records.cbegin(), records.cend(),
                            [&](const WindowRecord &r) { return r.id == windowHandle(id); }) -
               records.cbegin();
    };
    ASSERT_TRUE(waitUntil([&] {
        records = m_platform->windowList().windows();
        return find(back) && find(front) && find(dock) && find(ours) && find(ours)->excludedFromCapture &&
               find(back)->alpha.has_value() && indexOf(front) < indexOf(back);
    }));
    const WindowRecord &b = *find(back);
    const WindowRecord &f = *find(front);
    EXPECT_EQ(b.title, QStringLiteral("Back"));
    EXPECT_EQ(f.title, QStringLiteral("Front \u00e9"));
    EXPECT_EQ(b.appName, QStringLiteral("QuilloTest"));
    EXPECT_TRUE(b.hasOwner);
    EXPECT_EQ(b.level, WindowRecord::Level::normal);
    EXPECT_EQ(find(dock)->level, WindowRecord::Level::panel);
    EXPECT_DOUBLE_EQ(*b.alpha, 0.0);
    EXPECT_FALSE(f.alpha.has_value());
    EXPECT_TRUE(b.viewable);
    EXPECT_FALSE(b.excludedFromCapture);
    EXPECT_FALSE(f.excludedFromCapture) << "another program cannot hide itself";
    // The frame holds the client window with the decorations around it.
    EXPECT_TRUE(f.frame.contains(QRect(m_windows.position(front), QSize(300, 200))));

    // _NET_WM_ICON: 2 x 2 red, then 4 x 4 blue, then an entry claiming more pixels than follow.
    QList<quint32> icons{2, 2};
    icons.append(QList<quint32>(4, 0xffff0000u));
    icons.append({4, 4});
    icons.append(QList<quint32>(16, 0x800000ffu));
    icons.append({1000, 1000, 1});
    xcb_change_property(m_windows.connection(), XCB_PROP_MODE_REPLACE, back, m_windows.atom("_NET_WM_ICON"),
                        XCB_ATOM_CARDINAL, 32, uint32_t(icons.size()), icons.constData());
    m_windows.sync();
    struct IconRow
    {
        int asked;
        QSize size;
        QRgb pixel;
    };
    for (const IconRow &row : {IconRow{1, {2, 2}, 0xffff0000u}, IconRow{3, {4, 4}, 0x800000ffu},
                               IconRow{64, {4, 4}, 0x800000ffu}}) {
        SCOPED_TRACE(row.asked);
        const QImage icon = m_platform->windowList().icon(windowHandle(back), row.asked);
        ASSERT_EQ(icon.size(), row.size);
        EXPECT_EQ(icon.pixel(1, 1), row.pixel);
    }

    m_windows.unmap(back);
    ASSERT_TRUE(waitUntil([&] {
        records = m_platform->windowList().windows();
        return !find(back) || !find(back)->viewable;
    }));
}

} // namespace
} // namespace quillo
