// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowRole.h"
#include "delivery/DeliveryTestSupport.h"
#include "delivery/PinController.h"
#include "delivery/PinGeometry.h"
#include "delivery/PinModel.h"
#include "delivery/PinToolbar.h"
#include "delivery/PinnedWindow.h"
#include "platform/WindowSystem.h"
#include "ui/HSlider.h"
#include "ui/HUDWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWheelEvent>

using namespace quillo;
using namespace quillo::test;

TEST(PinGeometry, OpensFittedIntoEightyPercentAndInsideTheVisibleArea)
{
    const QRectF visible(0, 25, 1440, 875);
    struct Case
    {
        const char *name;
        QSizeF points;
        std::optional<QRectF> screenRect;
        QRectF expected;
    } cases[] = {
        {"large capture shrunk", {1440, 900}, QRectF(0, 0, 1440, 900), {160, 100, 1120, 700}},
        {"small capture over its area", {200, 100}, QRectF(300, 300, 200, 100), {300, 300, 200, 100}},
        {"off the bottom right, pushed in", {200, 100}, QRectF(1400, 850, 200, 100), {1240, 800, 200, 100}},
        {"no screen rectangle: centred", {200, 100}, std::nullopt, {620, 412.5, 200, 100}},
        {"zero-width rectangle: centred", {200, 100}, QRectF(5, 5, 0, 10), {620, 412.5, 200, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame = PinGeometry::opening(c.points, c.screenRect, visible);
        EXPECT_NEAR(frame.left(), c.expected.left(), 0.01);
        EXPECT_NEAR(frame.top(), c.expected.top(), 0.01);
        EXPECT_NEAR(frame.width(), c.expected.width(), 0.01);
        EXPECT_NEAR(frame.height(), c.expected.height(), 0.01);
    }
}

TEST(PinGeometry, ZoomClampsAndNeverMovesAgainstItsDirection)
{
    struct Case
    {
        const char *name;
        double width;
        double pointWidth;
        double factor;
        double expected;
    } cases[] = {
        {"zoom in", 200, 200, 1.1, 220},
        {"zoom out", 200, 200, 1 / 1.1, 200 / 1.1},
        {"out to the minimum", 125, 200, 1 / 1.1, 120},
        {"at the minimum", 120, 200, 1 / 1.1, 120},
        {"small picture jumps up to the minimum", 50, 50, 1.1, 120},
        {"small picture never shrinks further", 50, 50, 1 / 1.1, 50},
        {"maximum 520 for a narrow picture", 500, 100, 1.1, 520},
        {"maximum 4x for a wide picture", 1150, 300, 1.1, 1200},
        {"above the maximum zoom in keeps", 1500, 300, 1.1, 1500},
        {"above the maximum zoom out jumps to it", 1500, 300, 1 / 1.1, 1200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PinGeometry::zoomedWidth(c.width, c.pointWidth, c.factor), c.expected, 0.001);
    }
}

TEST(PinGeometry, ZoomKeepsThePointUnderTheAnchor)
{
    const QRectF frame(100, 100, 200, 100);
    const QRectF zoomed = PinGeometry::zoomed(frame, QSizeF(400, 200), 400, QPointF(150, 125));
    EXPECT_EQ(zoomed, QRectF(50, 75, 400, 200));
}

namespace {

// A wheel notch over the pin's centre (120 up, -120 down).
void wheelNotch(PinnedWindow &pin, int delta)
{
    const QPointF centre = pin.frame().center();
    QWheelEvent wheel(pin.mapFromGlobal(centre), centre, QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&pin, &wheel);
}

} // namespace

class PinFixture : public QuickAccessFixture
{
protected:
    PinnedWindow::Dependencies dependencies()
    {
        return {preferences, pipeline, editor, scheduler, *windowSystem};
    }

    PinController &pinController()
    {
        if (!m_pins)
            m_pins = std::make_unique<PinController>(dependencies(), history, displays);
        return *m_pins;
    }

    PinnedWindow *openPin(std::optional<QUuid> historyID = std::nullopt, QSize pixels = {400, 200})
    {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        pinController().openPin(image, QRectF(100, 100, 400, 200), 1, historyID);
        return pinController().pins().last();
    }

    FakeHistoryService history{&log};
    std::unique_ptr<PinController> m_pins;
};

TEST_F(PinFixture, HistoryMarkIsCountedPerItem)
{
    const QUuid item = QUuid::createUuid();
    PinnedWindow *first = openPin(item);
    PinnedWindow *second = openPin(item);
    openPin();
    EXPECT_EQ(history.pinnedItems(), QList<QUuid>{item});
    first->closePin();
    ASSERT_TRUE(eventually([&] { return pinController().pins().size() == 2; }));
    EXPECT_EQ(history.pinnedItems(), QList<QUuid>{item});
    second->closePin();
    ASSERT_TRUE(eventually([&] { return pinController().pins().size() == 1; }));
    EXPECT_TRUE(history.pinnedItems().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("history:pinned:1")), 2);
    EXPECT_EQ(log.count(QStringLiteral("history:pinned:0")), 1);
}

TEST_F(PinFixture, StaleMarksAreClearedAtStartAndAtQuit)
{
    const QUuid stale = QUuid::createUuid();
    history.setPinned(stale, true);
    history.setAvailable(false);
    pinController();
    EXPECT_EQ(history.pinnedItems(), QList<QUuid>{stale}); // the history is not there yet
    history.setAvailable(true);
    EXPECT_TRUE(history.pinnedItems().isEmpty());

    const QUuid open = QUuid::createUuid();
    openPin(open);
    pinController().clearStaleMarks();
    EXPECT_EQ(history.pinnedItems(), QList<QUuid>{open});
    pinController().releaseMarks();
    EXPECT_TRUE(history.pinnedItems().isEmpty());
}

TEST_F(PinFixture, HistoryCanClosePinsOfAnItem)
{
    const QUuid item = QUuid::createUuid();
    openPin(item);
    openPin();
    QSignalSpy changed(&pinController(), &PinService::openPinsChanged);
    pinController().closePins(item);
    ASSERT_TRUE(eventually([&] { return pinController().pins().size() == 1; }));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PinFixture, ClosingRunsOnCloseOnceAndFreesTheWindow)
{
    QPointer<PinnedWindow> pin = openPin();
    pin->setHovered(true);
    pin->setLocked(true);
    QSignalSpy changed(&pinController(), &PinService::openPinsChanged);
    pin->closePin();
    pin->closePin();
    ASSERT_TRUE(eventually([&] { return pin.isNull(); }));
    EXPECT_FALSE(pinController().hasOpenPins());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PinFixture, DoubleClickTogglesOpacity)
{
    PinnedWindow *pin = openPin();
    struct Case
    {
        double from;
        double to;
    } cases[] = {{0.8, 0.5}, {0.75, 1.0}, {0.5, 1.0}, {0.2, 1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        pin->model()->setOpacity(c.from);
        pin->toggleOpacity();
        EXPECT_EQ(pin->model()->opacity(), c.to);
    }
}

TEST_F(PinFixture, ToolbarHidesOnlyAfterTheDelay)
{
    PinnedWindow *pin = openPin();
    pin->setHovered(true);
    ASSERT_TRUE(pin->toolbarPanel());
    EXPECT_TRUE(pin->toolbarPanel()->isVisible());
    pin->setHovered(false);
    advance(PinnedWindow::hideDelay - 1);
    pin->setHovered(true); // back within the delay: the pending hide is dropped
    advance(PinnedWindow::hideDelay * 2);
    EXPECT_TRUE(pin->toolbarPanel()->isVisible());
    pin->setHovered(false);
    advance(PinnedWindow::hideDelay);
    ASSERT_TRUE(eventually([&] { return !pin->toolbarPanel()->isVisible(); }));
}

TEST_F(PinFixture, LockingTwiceShowsOneBadgeAndNoToolbar)
{
    PinnedWindow *pin = openPin();
    pin->setHovered(true);
    pin->setLocked(true);
    pin->setLocked(true);
    QCoreApplication::processEvents();
    int badges = 0;
    for (HUDWindow *panel : HUDWindow::visiblePanels())
        badges += panel->windowTitle() == QStringLiteral("Click-through");
    EXPECT_EQ(badges, 1);
    EXPECT_TRUE(pin->model()->locked());
    pin->setHovered(true);
    ASSERT_TRUE(eventually([&] { return !pin->toolbarPanel()->isVisible(); }));
    pin->setLocked(false);
    EXPECT_EQ(pin->badgePanel(), nullptr);
}

TEST_F(PinFixture, OpacitySliderDrivesModelReadoutAndWindow)
{
    PinnedWindow *pin = openPin();
    pin->setHovered(true);
    PinToolbar *bar = pin->toolbar();
    ASSERT_TRUE(bar);
    emit bar->opacitySlider()->valueChanged(0.2);
    EXPECT_DOUBLE_EQ(pin->model()->opacity(), 0.2);
    EXPECT_EQ(bar->opacityText(), QStringLiteral("20%"));
    EXPECT_NEAR(pin->windowOpacity(), 0.2, 0.01);
    pin->toggleOpacity();
    EXPECT_EQ(bar->opacityText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(bar->opacitySlider()->value(), 1.0);
}

// The opacity control at 50 %: where the window system sets a window's opacity (X11) the window is asked;
// where it cannot (Wayland) the pin paints its pixels at half their alpha, and asks the window system
// nothing it would refuse.
TEST_F(PinFixture, HalfOpacityShowsInThePinsPixels)
{
    for (const bool setsWindowOpacity : {true, false}) {
        SCOPED_TRACE(setsWindowOpacity ? "window opacity" : "painted opacity");
        fakeWindows.compositor = true;
        fakeWindows.windowOpacity = setsWindowOpacity;
        PinnedWindow *pin = openPin();
        ASSERT_TRUE(eventually([&] { return pin->windowOpacity() == 1.0; })) << "the pin did not fade in";
        pin->setHovered(true);
        ASSERT_TRUE(pin->toolbar());
        emit pin->toolbar()->opacitySlider()->valueChanged(0.5);
        EXPECT_NEAR(pin->windowOpacity(), 0.5, 0.01);
        EXPECT_NEAR(pin->QWidget::windowOpacity(), setsWindowOpacity ? 0.5 : 1.0, 0.01);
        const QImage pixels = pin->grab().toImage();
        const QColor centre = pixels.pixelColor(pixels.rect().center());
        EXPECT_NEAR(centre.alpha(), setsWindowOpacity ? 255 : 128, 2);
        pin->closePin();
        ASSERT_TRUE(eventually([&] { return pinController().pins().isEmpty(); }));
    }
}

TEST_F(PinFixture, ZoomReadoutFollowsTheWindow)
{
    PinnedWindow *pin = openPin(std::nullopt, {400, 200});
    pin->setHovered(true);
    EXPECT_EQ(pin->toolbar()->zoomText(), QStringLiteral("100%"));
    pin->zoomAtPointer(1.5, pin->geometry().center());
    EXPECT_EQ(pin->width(), 600);
    EXPECT_EQ(pin->toolbar()->zoomText(), QStringLiteral("150%"));
}

TEST_F(PinFixture, KeysMoveZoomAndClose)
{
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QPoint moved;
        bool closes;
    } cases[] = {
        {"left", Qt::Key_Left, Qt::NoModifier, {-1, 0}, false},
        {"shift right", Qt::Key_Right, Qt::ShiftModifier, {10, 0}, false},
        {"down", Qt::Key_Down, Qt::NoModifier, {0, 1}, false},
        {"shift up", Qt::Key_Up, Qt::ShiftModifier, {0, -10}, false},
        {"W alone", Qt::Key_W, Qt::NoModifier, {}, false},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, {}, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PinnedWindow *pin = openPin();
        const QPoint before = pin->pos();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(pin, &press);
        EXPECT_EQ(pin->pos() - before, c.moved);
        EXPECT_EQ(pin->isClosing(), c.closes);
    }
    PinnedWindow *pin = openPin();
    const int width = pin->width();
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Equal, Qt::NoModifier);
    QApplication::sendEvent(pin, &plus);
    ASSERT_TRUE(eventually([&] { return pin->width() == qRound(width * 1.1); }));
}

TEST_F(PinFixture, ShadowFollowsTheSettingAndTakesNoClicks)
{
    // A composited desktop that remembers what a pin asked of it.
    fakeWindows.compositor = true;
    preferences.setPinShadow(true);
    PinnedWindow *pin = openPin();
    const QRectF picture = pin->frame();
    EXPECT_EQ(fakeWindows.count(QStringLiteral("everywhere")), 1);
    EXPECT_EQ(fakeWindows.count(QStringLiteral("omnipresent")), 0) << "a pin shows in later screenshots";

    // Alpha below the picture's bottom edge, and inside it.
    const auto alphaAt = [pin](QPointF global) {
        const QImage shot = pin->grab().toImage();
        const QPoint local = (global - QPointF(pin->geometry().topLeft())).toPoint();
        return shot.rect().contains(local) ? qAlpha(shot.pixel(local)) : 0;
    };
    struct Case
    {
        const char *name;
        bool shadow;
    } cases[] = {{"off", false}, {"on", true}, {"off again", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        preferences.setPinShadow(c.shadow);
        pin->applyStyle();
        EXPECT_EQ(pin->frame(), picture) << "the picture stays where it is";
        EXPECT_EQ(pin->shadowMargins().isNull(), !c.shadow);
        EXPECT_EQ(alphaAt(picture.center()), 255);
        EXPECT_EQ(alphaAt(QPointF(picture.center().x(), picture.bottom() + 4)) > 20, c.shadow);
        EXPECT_EQ(fakeWindows.inputRegion,
                  c.shadow ? QRegion(QRect(pin->shadowMargins().left(), pin->shadowMargins().top(),
                                           int(picture.width()), int(picture.height())))
                           : QRegion());
    }
}

TEST_F(PinFixture, WheelStepsRepaintOneWindowThatKeepsToTheDesktop)
{
    // Composited, the pin is translucent; every new window size would cost a fresh paint buffer.
    fakeWindows.compositor = true;
    preferences.setPinShadow(true);
    PinnedWindow *pin = openPin();
    const QRect desktop = pin->screen()->virtualGeometry();
    const auto notch = [pin](int delta) { wheelNotch(*pin, delta); };
    notch(120);
    const QSize window = pin->size();
    for (int step = 0; step < 14; ++step) {
        SCOPED_TRACE(step);
        const double width = pin->frame().width();
        notch(120);
        EXPECT_EQ(pin->size(), window);
        // Within the desktop but for one row, never exactly on the screen (taken for a full-screen window).
        EXPECT_TRUE(desktop.adjusted(0, 0, 0, 1).contains(pin->geometry()));
        EXPECT_NE(pin->geometry(), desktop);
        EXPECT_GE(pin->frame().width(), width);
    }
    EXPECT_GT(pin->frame().width(), desktop.width()) << "the picture reaches past the desktop";
    EXPECT_NEAR(pin->model()->scale(), 4.0, 0.01) << "zoomed to the limit";

    // Once the wheel rests, the window is the picture's again, cut to the desktop.
    advance(5000);
    const QRect picture = pin->frame().toRect();
    EXPECT_EQ(pin->geometry(), picture.marginsAdded(pin->shadowMargins()) & desktop);
    EXPECT_EQ(fakeWindows.inputRegion, QRegion(picture.translated(-pin->geometry().topLeft())));
    for (int step = 0; step < 16; ++step)
        notch(-120);
    advance(5000);
    EXPECT_EQ(pin->geometry(), pin->frame().toRect().marginsAdded(pin->shadowMargins()));
}

TEST_F(PinFixture, PointerOverATranslucentPinGrowsItsWindowAheadOfTheWheelUntilItLeaves)
{
    struct Case
    {
        const char *name;
        bool compositor;
        bool shadow;
    } cases[] = {{"shadow", true, true}, {"no shadow", true, false}, {"no compositor", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakeWindows.compositor = c.compositor;
        preferences.setPinShadow(c.shadow);
        PinnedWindow *pin = openPin();
        const QRect desktop = pin->screen()->virtualGeometry();
        const QRect resting = pin->geometry();
        // Where the picture lies in the window: all that takes the pointer once the window is larger.
        const auto picture = [pin] { return pin->frame().toRect().translated(-pin->geometry().topLeft()); };

        pin->setHovered(true);
        EXPECT_EQ(pin->geometry(), resting) << "the hovered frame is drawn at the present size first";
        advance(100);
        const QRect hovered = pin->geometry();
        EXPECT_EQ(hovered, c.compositor ? desktop.adjusted(0, 0, 0, 1) : resting);
        EXPECT_EQ(pin->property(shownFrameProperty).toRect(), resting) << "picked by what it shows";
        EXPECT_EQ(fakeWindows.inputRegion, c.compositor ? QRegion(picture()) : QRegion());

        // The wheel's steps repaint the window they find.
        const double width = pin->frame().width();
        wheelNotch(*pin, 120);
        EXPECT_GT(pin->frame().width(), width);
        if (c.compositor) {
            EXPECT_EQ(pin->geometry(), hovered);
            EXPECT_EQ(fakeWindows.inputRegion, QRegion(picture()));
        }
        advance(5000);
        EXPECT_EQ(pin->geometry().size(), c.compositor ? hovered.size() : pin->frame().size().toSize())
            << "kept while the pointer stays";

        // Once the pointer has left and the wheel rested, the window is the picture's again.
        pin->setHovered(false);
        advance(999);
        EXPECT_EQ(pin->geometry().size(), c.compositor ? hovered.size() : pin->frame().size().toSize());
        advance(1);
        const QRect rested = pin->frame().toRect().marginsAdded(pin->shadowMargins());
        EXPECT_EQ(pin->geometry(), rested);
        EXPECT_EQ(fakeWindows.inputRegion, c.shadow ? QRegion(picture()) : QRegion());

        // Locked under the pointer, the pin takes no wheel: its window goes back too.
        pin->setHovered(true);
        advance(100);
        pin->setLocked(true);
        advance(1000);
        EXPECT_EQ(pin->geometry(), rested);
        pin->closePin();
    }
}
