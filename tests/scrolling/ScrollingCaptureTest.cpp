// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrolling/ScrollingCapture.h"
#include "capture/Pipeline.h"
#include "capture/PostProcessor.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/OverlayPreferences.h"
#include "overlay/FakeKeyMonitor.h"
#include "platform/ScrollPoster.h"
#include "platform/WindowListBackend.h"
#include "scrolling/ScrollHUDView.h"
#include "scrolling/ScrollingTestSupport.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FakePipelineNeighbours.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "ui/HUDWindow.h"
#include "ui/StyledButton.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

// One display showing a page scrolled down by offset pixel rows. With hold set, grabs wait until release().
class ScrollingScreen final : public ScreenGrabBackend
{
public:
    QImage page;
    QSize displayPixels;
    int offset = 0;
    bool hold = false;
    QList<std::function<void()>> held;

    bool captureAllowed() const override { return true; }
    void grabDisplay(const QString &display, const std::optional<QRect> &pixels, const Options &,
                     Completion done) override
    {
        const QRect area = pixels.value_or(QRect(QPoint(), displayPixels));
        QImage shown = page.copy(area.translated(0, offset));
        auto deliver = [=] { done(ScreenGrab::success(shown, display, area)); };
        if (hold)
            held << deliver;
        else
            deliver();
    }
    void grabWindow(WindowHandle, Completion done) override
    {
        done(ScreenGrab::failure(ScreenGrabError::Kind::noWindow, QStringLiteral("none")));
    }
    void setExcludedFromCapture(QWindow &, bool) override {}
    void release(qsizetype index) { held.takeAt(index)(); }
};

class NoWindows final : public WindowListBackend
{
public:
    bool available() const override { return true; }
    QList<WindowRecord> windows() override { return {}; }
    QImage icon(WindowHandle, int) override { return {}; }
};

// Each notch scrolls the page by notchPixels, up to its end.
class PageScroller final : public ScrollPoster
{
public:
    explicit PageScroller(ScrollingScreen &screen) : m_screen(screen) {}
    bool scrollDown(const QPointF &global, int clicks) override
    {
        ++posts;
        at = global;
        const int end = m_screen.page.height() - m_screen.displayPixels.height();
        m_screen.offset = std::min(end, m_screen.offset + clicks * notchPixels);
        return true;
    }
    int notchPixels = 60;
    int posts = 0;
    QPointF at;

private:
    ScrollingScreen &m_screen;
};

class ScrollingCaptureTest : public ::testing::Test
{
protected:
    ScrollingCaptureTest()
        : store(dir.filePath(QStringLiteral("settings.json"))), capturePreferences(store),
          overlayPreferences(store)
    {
        capturePreferences.setAfterSave(false);
        capturePreferences.setAfterCopy(false);
        capturePreferences.setAfterShowQuickAccess(false);
        pipeline = std::make_unique<Pipeline>(capturePreferences, neighbours.services(),
                                              dir.filePath(QStringLiteral("tmp")));
        useDisplay(QSize(400, 700), 1, page(400, 2000));
    }

    void useDisplay(QSize points, double scale, const QImage &content)
    {
        display =
            DisplayInfo{1, nullptr, QRectF(QPointF(100, 50), QSizeF(points)), scale, QStringLiteral("fake")};
        screen.page = content;
        screen.displayPixels = (QSizeF(points) * scale).toSize();
        capturer = std::make_unique<Capturer>(screen, windows, nullptr, [this] { return QList{display}; });
        displays.setDisplays({display});
    }

    ScrollingCapture &scrolling(PlatformCapabilities capabilities = withEverything())
    {
        if (!m_scrolling) {
            m_scrolling = std::make_unique<ScrollingCapture>(
                ScrollingCapture::Dependencies{.capturer = *capturer,
                                               .pipeline = *pipeline,
                                               .capturePreferences = capturePreferences,
                                               .overlayPreferences = overlayPreferences,
                                               .scheduler = scheduler,
                                               .windowSystem = windowSystem,
                                               .capabilities = capabilities,
                                               .keys = &keys,
                                               .scroller = &scroller,
                                               .toast = nullptr,
                                               .sounds = neighbours.sounds,
                                               .displays = displays});
        }
        return *m_scrolling;
    }

    static PlatformCapabilities withEverything()
    {
        PlatformCapabilities capabilities;
        capabilities.globalKeyObservation = true;
        capabilities.syntheticScroll = true;
        return capabilities;
    }

    // Lets the passes and the auto-scroll steps run for ms of the manual clock.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += 10) {
            scheduler.advance(10);
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir dir;
    DefaultsStore store;
    CapturePreferences capturePreferences;
    OverlayPreferences overlayPreferences;
    FakePipelineNeighbours neighbours;
    std::unique_ptr<Pipeline> pipeline;
    QList<std::shared_ptr<CaptureResult>> &delivered = neighbours.shell.lastResults;
    FakeDisplayCatalog displays;
    DisplayInfo display;
    ScrollingScreen screen;
    NoWindows windows;
    std::unique_ptr<Capturer> capturer;
    ManualScheduler scheduler;
    test::FakeWindowSystem windowSystem;
    FakeKeyMonitor keys;
    PageScroller scroller{screen};
    int &shutters = neighbours.sounds.shutters;
    std::unique_ptr<ScrollingCapture> m_scrolling;
};

TEST_F(ScrollingCaptureTest, StartsOnlyForARegionOfAtLeast20By40Points)
{
    const struct
    {
        const char *name;
        QRectF rect;
        bool starts;
    } cases[] = {
        {"19.5 wide", {0, 0, 19.5, 300}, false},
        {"39.5 tall", {0, 0, 300, 39.5}, false},
        {"20 by 40", {0, 0, 20, 40}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_scrolling.reset();
        scrolling().startScrolling(display.id, c.rect);
        EXPECT_EQ(scrolling().isRunning(), c.starts);
        EXPECT_EQ(scrolling().hudPanel() != nullptr, c.starts);
        scrolling().finish(true);
    }
}

TEST_F(ScrollingCaptureTest, AStartWhileRunningChangesNothing)
{
    scrolling().startScrolling(display.id, QRectF(0, 0, 400, 300));
    QSignalSpy running(&scrolling(), &ScrollingService::runningChanged);
    scrolling().startScrolling(display.id, QRectF(10, 10, 100, 100));
    EXPECT_EQ(scrolling().rect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(running.count(), 0);
}

TEST_F(ScrollingCaptureTest, TheFirstFrameSetsTheHeightInPixels)
{
    useDisplay(QSize(400, 700), 2, page(800, 3000));
    scrolling().startScrolling(display.id, QRectF(0, 0, 200, 400));
    EXPECT_EQ(scrolling().stitchedHeight(), 800);
}

TEST_F(ScrollingCaptureTest, AutoScrollRunsToTheEndOfThePageAndDeliversIt)
{
    overlayPreferences.setScrollAuto(true);
    const QRectF region(0, 0, 400, 300);
    scrolling().startScrolling(display.id, region);
    ASSERT_TRUE(scrolling().autoScrolling());
    EXPECT_EQ(scroller.at, QPointF(300, 200)) << "the wheel turns over the region's centre";
    for (int i = 0; i < 400 && scrolling().isRunning(); ++i)
        advance(ScrollingCapture::autoScrollWaitMs);
    ASSERT_FALSE(scrolling().isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }));
    const CaptureResult &result = *delivered.first();
    EXPECT_EQ(result.kind(), CaptureResult::Kind::area);
    EXPECT_EQ(result.screenRect(), region.translated(100, 50));
    EXPECT_TRUE(samePixels(result.image(), screen.page.copy(0, 0, 400, 1600)));
    EXPECT_EQ(shutters, 1);
}

TEST_F(ScrollingCaptureTest, AutoScrollStopsAtTheFourthCheckWithoutGrowth)
{
    scrolling().startScrolling(display.id, QRectF(0, 0, 400, 300));
    scroller.notchPixels = 0; // the page does not move
    scrolling().toggleAutoScroll();
    advance(ScrollingCapture::autoScrollWaitMs);
    EXPECT_TRUE(scrolling().isRunning()) << "the first check sees the first frame come in";
    advance(3 * ScrollingCapture::autoScrollWaitMs);
    EXPECT_TRUE(scrolling().isRunning()) << "three checks without growth";
    advance(ScrollingCapture::autoScrollWaitMs);
    EXPECT_FALSE(scrolling().isRunning());
}

TEST_F(ScrollingCaptureTest, HeightLimitFinishesAsDone)
{
    const struct
    {
        int height;
        bool finishes;
    } cases[] = {{31999, false}, {32000, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        m_scrolling.reset();
        delivered.clear();
        useDisplay(QSize(40, c.height), 1, page(40, c.height));
        scrolling().startScrolling(display.id, QRectF(0, 0, 40, c.height));
        EXPECT_EQ(scrolling().stitchedHeight(), c.height);
        EXPECT_EQ(scrolling().isRunning(), !c.finishes);
        if (c.finishes) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }));
        }
        scrolling().finish(true);
    }
}

// Joining a capture at the length limit takes a good part of a second: the interface thread hands it to a
// worker and goes on, and the capture reaches the pipeline afterwards, whole.
TEST_F(ScrollingCaptureTest, TheFinalImageIsJoinedWhileTheInterfaceGoesOn)
{
    const QImage content = page(40, 32000);
    useDisplay(QSize(40, 32000), 1, content);
    scrolling().startScrolling(display.id, QRectF(0, 0, 40, 32000));
    ASSERT_FALSE(scrolling().isRunning());
    EXPECT_TRUE(delivered.isEmpty()) << "the image was joined on the interface thread";
    EXPECT_EQ(shutters, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }));
    EXPECT_TRUE(samePixels(delivered.first()->image(), content));
    EXPECT_EQ(shutters, 1);
}

// Asks, as the composition does, whether the capture alone holds its pixels as its processing begins.
class SoleHolderProbe : public PostProcessor
{
public:
    QFuture<void> process(const std::shared_ptr<CaptureResult> &result) override
    {
        const QImage lent = result->lendPixels();
        soleHolder = !lent.isNull();
        if (*soleHolder)
            result->returnPixels(lent);
        return QtFuture::makeReadyFuture();
    }

    std::optional<bool> soleHolder;
};

// The joined picture is handed to the pipeline, not copied: only a sole holder may let a tall picture's
// pixels go while they are composed.
TEST_F(ScrollingCaptureTest, TheJoinedPictureReachesThePipelineWithNoOtherHolder)
{
    const auto probe = std::make_shared<SoleHolderProbe>();
    neighbours.autoRedact = probe;
    pipeline = std::make_unique<Pipeline>(capturePreferences, neighbours.services(),
                                          dir.filePath(QStringLiteral("tmp")));
    useDisplay(QSize(40, 32000), 1, page(40, 32000)); // at the length limit: done at once
    scrolling().startScrolling(display.id, QRectF(0, 0, 40, 32000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe->soleHolder.has_value(); }));
    EXPECT_TRUE(*probe->soleHolder) << "something besides the capture still holds the joined picture";
}

// What waits for a capture's memory to go (the history's indexing) sees its work in flight from the start
// until the pipeline's run of the joined picture has ended; a cancelled capture ends it at once.
TEST_F(ScrollingCaptureTest, WorkIsInFlightFromTheStartUntilThePipelineHasRunTheCapture)
{
    int changes = 0;
    QObject::connect(&scrolling(), &ScrollingCapture::workInFlightChanged, [&] { ++changes; });
    scrolling().startScrolling(display.id, QRectF(0, 0, 400, 300));
    EXPECT_TRUE(scrolling().hasWorkInFlight());
    scrolling().finish(false);
    EXPECT_TRUE(scrolling().hasWorkInFlight()) << "over while the strips were still joined";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scrolling().hasWorkInFlight(); }));
    EXPECT_EQ(delivered.size(), 1) << "over before the pipeline had the capture";
    EXPECT_EQ(changes, 2);

    scrolling().startScrolling(display.id, QRectF(0, 0, 400, 300));
    scrolling().finish(true);
    EXPECT_FALSE(scrolling().hasWorkInFlight());
    EXPECT_EQ(changes, 4);
}

TEST_F(ScrollingCaptureTest, KeysFromAnyProgramCancelOrFinish)
{
    const struct
    {
        const char *name;
        std::function<void()> press;
        bool frames;
        int deliveries;
    } cases[] = {
        {"Escape cancels", [&] { keys.pressEscape(); }, true, 0},
        {"Return finishes", [&] { keys.pressReturn(); }, true, 1},
        {"Return before any frame delivers nothing", [&] { keys.pressReturn(); }, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_scrolling.reset();
        delivered.clear();
        shutters = 0;
        screen.hold = !c.frames;
        scrolling().startScrolling(display.id, QRectF(0, 0, 400, 300));
        ASSERT_TRUE(keys.watching());
        c.press();
        EXPECT_FALSE(scrolling().isRunning());
        EXPECT_FALSE(keys.watching());
        EXPECT_EQ(scrolling().hudPanel(), nullptr);
        QCoreApplication::processEvents();
        if (c.deliveries) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == c.deliveries; }));
        }
        EXPECT_EQ(delivered.size(), c.deliveries);
        EXPECT_EQ(shutters, c.deliveries);
        screen.held.clear();
    }
}

TEST_F(ScrollingCaptureTest, LateFramesAndScrollStepsOfAnEarlierRunReachNoNewerRun)
{
    screen.hold = true;
    scrolling().startScrolling(display.id, QRectF(0, 0, 400, 300));
    scrolling().finish(true);
    scrolling().startScrolling(display.id, QRectF(0, 0, 400, 200));
    ASSERT_EQ(screen.held.size(), 2);
    screen.release(0); // the first run's frame, 300 rows tall
    EXPECT_EQ(scrolling().stitchedHeight(), 0);
    screen.release(0);
    EXPECT_EQ(scrolling().stitchedHeight(), 200);

    // Auto-scroll off and on again within one wait: one task turns the wheel, not two.
    scrolling().toggleAutoScroll();
    scrolling().toggleAutoScroll();
    scrolling().toggleAutoScroll();
    EXPECT_EQ(scroller.posts, 2);
    advance(ScrollingCapture::autoScrollWaitMs);
    EXPECT_EQ(scroller.posts, 3);
}

TEST_F(ScrollingCaptureTest, AvailableWithKeysOrAutoScroll)
{
    const struct
    {
        const char *name;
        bool keys;
        bool scroll;
        bool available;
    } cases[] = {{"neither", false, false, false},
                 {"keys only", true, false, true},
                 {"auto-scroll only", false, true, true},
                 {"both", true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_scrolling.reset();
        PlatformCapabilities capabilities;
        capabilities.globalKeyObservation = c.keys;
        capabilities.syntheticScroll = c.scroll;
        EXPECT_EQ(scrolling(capabilities).isAvailable(), c.available);
        scrolling().startScrolling(display.id, QRectF(0, 0, 400, 300));
        scrolling().toggleAutoScroll();
        EXPECT_EQ(scrolling().autoScrolling(), c.scroll)
            << "auto-scroll only where wheel clicks can be posted";
        EXPECT_EQ(keys.watching(), c.keys);
        scrolling().finish(true);
    }
}

TEST_F(ScrollingCaptureTest, PanelFollowsTheCaptureAndItsButtonsDriveIt)
{
    scrolling().startScrolling(display.id, QRectF(0, 0, 400, 300));
    auto *view = scrolling().hudPanel()->findChild<ScrollHUDView *>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title(), QStringLiteral("Scroll down slowly"));
    EXPECT_EQ(view->heightText(), QStringLiteral("300 px captured"));
    EXPECT_EQ(view->autoScrollButton()->text(), QStringLiteral("Auto-scroll"));
    view->autoScrollButton()->click();
    EXPECT_TRUE(scrolling().autoScrolling());
    EXPECT_EQ(view->title(), QStringLiteral("Auto-scrolling…"));
    EXPECT_EQ(view->autoScrollButton()->text(), QStringLiteral("Stop auto"));
    view->autoScrollButton()->click();
    EXPECT_FALSE(scrolling().autoScrolling());
    EXPECT_TRUE(scrolling().isRunning());
    view->cancelButton()->click();
    EXPECT_FALSE(scrolling().isRunning());
    EXPECT_TRUE(delivered.isEmpty());
}

TEST(ScrollingCapturePlacement, PanelGoesBelowAboveOrInsideTheBorder)
{
    const QRectF display(0, 0, 1440, 900);
    const QSizeF panel(400, 60);
    const struct
    {
        const char *name;
        QRectF border;
        double y;
    } cases[] = {
        {"below the border", {100, 100, 600, 300}, 404},
        {"near the bottom: above it", {100, 500, 600, 350}, 436},
        {"filling the display: inside, 12 points above its bottom", {-3, -3, 1446, 906}, 831},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame = ScrollingCapture::hudFrame(c.border, panel, display);
        EXPECT_DOUBLE_EQ(frame.center().x(), c.border.center().x());
        EXPECT_DOUBLE_EQ(frame.top(), c.y);
    }
}

// The panel's window is larger than what shows (its shadow's transparent room): the rules hold for the
// visible glass, which fits above a border where the padded window would not, and stays on the display.
TEST(ScrollingCapturePlacement, PanelIsPlacedByItsVisibleEdgesAndKeptOnTheDisplay)
{
    const QRectF display(0, 0, 1440, 900);
    const QMarginsF room(14, 14, 14, 14);
    const QSizeF panel(428, 88); // 400 x 60 visible
    const struct
    {
        const char *name;
        QRectF border;
        QPointF visibleTopLeft;
    } cases[] = {
        {"below the border", {100, 100, 600, 300}, {200, 404}},
        {"fits above by its visible height", {100, 100, 600, 760}, {200, 36}},
        {"at the left edge", {-3, 200, 100, 300}, {0, 504}},
        {"at the right edge", {1340, 200, 103, 300}, {1040, 504}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame = ScrollingCapture::hudFrame(c.border, panel, display, room);
        EXPECT_EQ(frame.size(), panel);
        EXPECT_EQ(frame.marginsRemoved(room).topLeft(), c.visibleTopLeft);
    }
}

} // namespace
