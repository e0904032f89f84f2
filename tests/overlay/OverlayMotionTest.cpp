// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayMotion.h"
#include "overlay/AllInOneBarController.h"
#include "overlay/AllInOneBarView.h"
#include "overlay/OverlaySurfaceFactory.h"
#include "overlay/OverlayTestSupport.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/SizeField.h"
#include "overlay/WindowHighlightMotion.h"
#include "platform/PlainWindowSystem.h"
#include "support/ReduceMotionScope.h"
#include "ui/HUDWindow.h"
#include "ui/KitButton.h"
#include "ui/ModeTile.h"
#include "ui/Motion.h"
#include "ui/SpringAnimation.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using Mode = OverlayModel::Mode;
using Shape = WindowHighlightMotion::Shape;

const WindowHandle front(11);
const WindowHandle back(12);
const Shape frontShape{QRectF(100, 100, 400, 300), 12};
const Shape backShape{QRectF(450, 350, 600, 400), 10};

Shape between(const Shape &from, const Shape &to, double p)
{
    return Shape{QRectF(from.rect.topLeft() + (to.rect.topLeft() - from.rect.topLeft()) * p,
                        from.rect.size() + (to.rect.size() - from.rect.size()) * p),
                 from.radius + (to.radius - from.radius) * p};
}

void expectNear(const Shape &actual, const Shape &expected)
{
    EXPECT_NEAR(actual.rect.x(), expected.rect.x(), 1e-6);
    EXPECT_NEAR(actual.rect.y(), expected.rect.y(), 1e-6);
    EXPECT_NEAR(actual.rect.width(), expected.rect.width(), 1e-6);
    EXPECT_NEAR(actual.rect.height(), expected.rect.height(), 1e-6);
    EXPECT_NEAR(actual.radius, expected.radius, 1e-6);
}

TEST(WindowHighlightMotionTest, SpringsToTheNextWindowOnTheSelectionSpringAndRestsThere)
{
    WindowHighlightMotion motion;
    const Spring &spring = motion.spring();
    EXPECT_EQ(spring, Motion::selectionSpring());
    EXPECT_EQ(spring, (Spring{0.28, 0.86, 0}));
    EXPECT_NEAR(spring.stiffness(), 503.6, 0.05);
    EXPECT_NEAR(spring.damping(), 38.6, 0.05);

    motion.target(front, frontShape, false, 0);
    motion.target(back, backShape, false, 1);
    const double settle = spring.settlingDuration();
    const struct
    {
        const char *name;
        double after;
    } moments[] = {{"start", 0}, {"early", 0.03}, {"at the response", 0.28}, {"late", settle / 2}};
    for (const auto &m : moments) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(motion.at(1 + m.after));
        expectNear(motion.at(1 + m.after)->shape, between(frontShape, backShape, spring.value(m.after)));
        EXPECT_TRUE(motion.running(1 + m.after));
    }
    EXPECT_EQ(motion.at(1 + settle)->shape, backShape) << "exactly the window at rest";
    EXPECT_FALSE(motion.running(1 + settle));

    // A new target in mid-flight starts from where the highlight is drawn, not from a window.
    motion.target(front, frontShape, false, 2);
    motion.target(back, backShape, false, 2.05);
    const Shape drawn = motion.at(2.05)->shape;
    motion.target(front, frontShape, false, 2.05);
    EXPECT_EQ(motion.at(2.05)->shape, drawn);
    expectNear(motion.at(2.15)->shape, between(drawn, frontShape, spring.value(0.1)));
}

TEST(WindowHighlightMotionTest, JumpsWhenSnappingUnderReduceMotionOrWhenNothingWasShown)
{
    const struct
    {
        const char *name;
        bool reduce;
        bool snap;
        bool hiddenFirst;
        bool springs;
    } cases[] = {
        {"a neighbour springs", false, false, false, true},
        {"a pointer jump snaps", false, true, false, false},
        {"reduce motion adds no spring", true, false, false, false},
        {"after fading out it jumps in", false, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowHighlightMotion motion(c.reduce);
        motion.target(front, frontShape, false, 0);
        if (c.hiddenFirst)
            motion.clear(true, 1);
        motion.target(back, backShape, c.snap, 2);
        ASSERT_TRUE(motion.at(2.5));
        EXPECT_EQ(motion.at(2.5)->shape, backShape);
        EXPECT_EQ(motion.at(2)->shape == backShape, !c.springs);
    }
}

TEST(WindowHighlightMotionTest, FadesTakeTheShortTransactionEvenUnderReduceMotion)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "own motion");
        WindowHighlightMotion motion(reduce);
        motion.target(front, frontShape, false, 10);
        EXPECT_FALSE(motion.at(10)) << "it appears from nothing";
        const double half = motion.at(10 + WindowHighlightMotion::fadeDuration / 2)->opacity;
        EXPECT_GT(half, 0);
        EXPECT_LT(half, 1);
        EXPECT_EQ(motion.at(10 + WindowHighlightMotion::fadeDuration)->opacity, 1);
        EXPECT_FALSE(motion.running(10 + WindowHighlightMotion::fadeDuration));

        motion.clear(true, 20);
        EXPECT_EQ(motion.at(20)->opacity, 1);
        EXPECT_EQ(motion.at(20.1)->shape, frontShape) << "it fades where it was";
        EXPECT_FALSE(motion.at(20 + WindowHighlightMotion::fadeDuration));

        motion.target(back, backShape, false, 30);
        motion.clear(false, 31);
        EXPECT_FALSE(motion.at(31)) << "switching to area selection hides it at once";
        EXPECT_FALSE(motion.running(31));
    }
}

TEST(WindowHighlightMotionTest, PicksFlashTheConfirmedHighlightAndFadeNewMarksIn)
{
    const struct
    {
        const char *name;
        bool reduce;
        double flashStart;
        double markStart;
    } cases[] = {
        {"own motion", false, WindowHighlightMotion::flashFrom, WindowHighlightMotion::markFrom},
        {"reduce motion: no keyed fades", true, 1, 1},
    };
    // Just past the end, clear of the rounding of start + duration.
    const double pick = WindowHighlightMotion::pickDuration + 1e-9;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowHighlightMotion motion(c.reduce);
        motion.target(front, frontShape, false, 0);
        motion.setConfirm(true, 5);
        EXPECT_DOUBLE_EQ(motion.at(5)->opacity, c.flashStart);
        EXPECT_EQ(motion.at(5 + pick)->opacity, 1);
        motion.setConfirm(true, 5.05);
        EXPECT_DOUBLE_EQ(motion.at(5 + pick)->opacity, 1) << "already confirmed: no second flash";

        motion.setMarks({front}, 10);
        EXPECT_DOUBLE_EQ(motion.markOpacity(front, 10), c.markStart);
        motion.setMarks({front, back}, 11);
        EXPECT_EQ(motion.markOpacity(front, 11), 1) << "a kept mark does not fade again";
        EXPECT_DOUBLE_EQ(motion.markOpacity(back, 11), c.markStart);
        EXPECT_EQ(motion.markOpacity(back, 11 + pick), 1);
        EXPECT_FALSE(motion.running(11 + pick));
        motion.setMarks({back}, 12);
        motion.setMarks({front, back}, 13);
        EXPECT_DOUBLE_EQ(motion.markOpacity(front, 13), c.markStart) << "picked again: a new mark";
    }
}

// Two windows on a blue desktop, where the session's window list says they are.
QImage desktop()
{
    QImage image(1440, 900, QImage::Format_RGB32);
    image.fill(QColor(52, 92, 140));
    QPainter painter(&image);
    painter.fillRect(frontShape.rect, QColor(240, 240, 244));
    painter.fillRect(backShape.rect, QColor(36, 36, 44));
    return image;
}

// One display with two windows whose overlay view runs on the test's clock.
struct MotionFixture : test::SessionFixture
{
    // still: what the display shows under the overlay; a plain fill when null.
    explicit MotionFixture(Mode mode, const QImage &still = {})
        : factory(prefs, touch, nullptr, plainWindows, PlatformCapabilities{})
    {
        if (!still.isNull())
            grabber.displays.insert(displays[0].name, still);
        windowList.records = {window(11, frontShape.rect, QStringLiteral("Front")),
                              window(12, backShape.rect, QStringLiteral("Back"))};
        OverlaySession::Environment env = environment(false);
        env.makeSurface = factory;
        session = std::make_unique<OverlaySession>(env, true);
        session->start(mode, false);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        view().setClock([this] { return clock; });
        view().advanceFrame();
    }
    ~MotionFixture()
    {
        session.reset();
        QCoreApplication::processEvents();
    }

    OverlayView &view() const { return *session->views().at(0); }
    void wait(double seconds)
    {
        clock += seconds;
        view().advanceFrame();
    }
    QRectF drawn() const { return view().drawnHighlight() ? view().drawnHighlight()->shape.rect : QRectF(); }

    PlainWindowSystem plainWindows;
    OverlaySurfaceFactory factory;
    double clock = 1e6;
    std::unique_ptr<OverlaySession> session;
};

TEST(OverlayMotionViewTest, TheHighlightSpringsToANeighbourAndSnapsOnAJump)
{
    const double settle = Motion::selectionSpring().settlingDuration();
    const struct
    {
        const char *name;
        QPointF to;
        bool reduce;
        bool springs;
    } cases[] = {
        {"a window 29 points away", {505, 395}, false, true},
        {"200 points in one event", {680, 380}, false, false},
        {"reduce motion", {505, 395}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReduceMotionScope reduce(c.reduce);
        MotionFixture f(Mode::window);
        OverlayView &view = f.view();
        view.pointerMoved({480, 380}, 1);
        EXPECT_FALSE(view.drawnHighlight()) << "the first window fades in";
        f.wait(WindowHighlightMotion::fadeDuration);
        ASSERT_EQ(f.drawn(), frontShape.rect);

        view.pointerMoved(c.to, 1);
        EXPECT_EQ(view.highlightRect(), backShape.rect) << "the dim is cut at the new window at once";
        EXPECT_EQ(f.drawn(), c.springs ? frontShape.rect : backShape.rect);
        EXPECT_EQ(view.animating(), c.springs);
        f.wait(0.05);
        if (c.springs) {
            const QRectF mid = f.drawn();
            EXPECT_GT(mid.x(), frontShape.rect.x());
            EXPECT_LT(mid.x(), backShape.rect.x());
            EXPECT_GT(mid.width(), frontShape.rect.width());
            EXPECT_NEAR(mid.y(),
                        between(frontShape, backShape, Motion::selectionSpring().value(0.05)).rect.y(), 1e-6);
        }
        f.wait(settle);
        EXPECT_EQ(f.drawn(), backShape.rect);
        EXPECT_FALSE(view.animating());

        // Over the desktop it fades out; back in area selection it is gone at once.
        view.pointerMoved({1300, 60}, 1);
        EXPECT_EQ(f.drawn(), backShape.rect);
        f.wait(WindowHighlightMotion::fadeDuration);
        EXPECT_FALSE(view.drawnHighlight());
        view.pointerMoved({1000, 700}, 1);
        f.wait(WindowHighlightMotion::fadeDuration);
        ASSERT_TRUE(view.drawnHighlight());
        view.keyPressed(Qt::Key_Space, QStringLiteral(" "), {});
        EXPECT_FALSE(view.drawnHighlight());
    }
}

// What the view shows on screen, its backing store as repainted piece by piece (fresh: drawn all afresh),
// with the app chip left out: the chip is a widget of its own that lays itself out and repaints itself.
QImage shown(OverlayView &view, bool fresh)
{
    QCoreApplication::processEvents();
    QWidget *window = view.window();
    QImage image = (fresh ? window->grab() : window->screen()->grabWindow(window->winId()))
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
    if (view.appChip() && view.appChip()->isVisible()) {
        // Its whole row: it settles its width over a turn or two of the loop.
        const QRect chip = view.appChip()->geometry();
        QPainter painter(&image);
        painter.fillRect(QRect(0, chip.top() - 4, image.width(), chip.height() + 8), Qt::black);
    }
    return image;
}

TEST(OverlayMotionViewTest, FramesRepaintEverythingTheMovingHighlightTouches)
{
    ReduceMotionScope reduce(false);
    MotionFixture f(Mode::window, desktop());
    OverlayView &view = f.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window()));
    view.pointerMoved({480, 380}, 1);
    f.wait(1);
    const struct
    {
        const char *name;
        QPointF to;
    } moves[] = {{"to the back window", {505, 395}},
                 {"back to the front", {480, 380}},
                 {"over the desktop", {1300, 80}}};
    for (const auto &move : moves) {
        SCOPED_TRACE(move.name);
        view.pointerMoved(move.to, 1);
        for (int frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE(frame);
            f.wait(0.016);
            ASSERT_EQ(shown(view, false), shown(view, true))
                << "a frame left part of the old highlight or missed the new one";
        }
    }
}

TEST(OverlayMotionViewTest, MarksOfPickedWindowsFadeInAndATouchPickFlashes)
{
    const struct
    {
        const char *name;
        bool reduce;
        double mark;
        double flash;
    } cases[] = {
        {"own motion", false, WindowHighlightMotion::markFrom, WindowHighlightMotion::flashFrom},
        {"reduce motion", true, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReduceMotionScope reduce(c.reduce);
        {
            MotionFixture f(Mode::window);
            OverlayView &view = f.view();
            view.pointerMoved({200, 200}, 1);
            view.pressed({200, 200}, Qt::ControlModifier, 2, 1);
            EXPECT_DOUBLE_EQ(view.drawnMarkOpacity(front), c.mark);
            f.wait(WindowHighlightMotion::pickDuration);
            EXPECT_EQ(view.drawnMarkOpacity(front), 1);
            EXPECT_FALSE(view.animating());
        }
        {
            MotionFixture f(Mode::window);
            f.prefs.overlay().setTouchControls(TouchControls::always);
            OverlayView &view = f.view();
            view.pressed({200, 200}, {}, 2, 1);
            f.wait(WindowHighlightMotion::fadeDuration);
            view.released({200, 200}, {}, 1);
            ASSERT_TRUE(view.windowBar());
            ASSERT_TRUE(view.drawnHighlight());
            EXPECT_DOUBLE_EQ(view.drawnHighlight()->opacity, c.flash) << "the pick flashes the highlight";
            f.wait(WindowHighlightMotion::pickDuration);
            EXPECT_EQ(view.drawnHighlight()->opacity, 1);
        }
    }
}

// A drag from one point to another: a new selection, or a move of the one under from.
void drag(OverlayView &view, QPointF from, QPointF to)
{
    view.pointerMoved(from, 1);
    view.pressed(from, {}, 2, 1);
    view.dragged(to, {});
    view.released(to, {}, 1);
}

TEST(OverlayMotionViewTest, TheActionBarPopsBackWhenADragEnds)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        ReduceMotionScope scope(reduce);
        MotionFixture f(Mode::area);
        OverlayView &view = f.view();
        drag(view, {100, 100}, {300, 200});
        OverlayActionBar *bar = view.actionBar();
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->popAnimation()) << "a bar just built comes in as it is";

        // Moving the selection hides the bar; letting go brings it back.
        view.pointerMoved({200, 150}, 1);
        view.pressed({200, 150}, {}, 2, 1);
        view.dragged({220, 160}, {});
        EXPECT_FALSE(bar->isVisibleTo(&view));
        view.released({220, 160}, {}, 1);
        ASSERT_TRUE(bar->isVisibleTo(&view));
        QPropertyAnimation *pop = bar->popAnimation();
        if (reduce) {
            EXPECT_FALSE(pop) << "no pops under reduce motion";
            EXPECT_EQ(bar->popScale(), 1);
            continue;
        }
        ASSERT_TRUE(pop);
        pop->pause();
        EXPECT_EQ(bar->popScale(), OverlayActionBar::popFrom);
        const Spring &spring = Motion::selectionSpring();
        const int settle = pop->duration();
        EXPECT_EQ(settle, int(std::ceil(spring.settlingDuration() * 1000)));
        for (const int ms : {20, 60, 150}) {
            SCOPED_TRACE(ms);
            pop->setCurrentTime(ms);
            EXPECT_NEAR(bar->popScale(), 0.94 + 0.06 * spring.value(ms / 1000.0), 1e-9);
            EXPECT_TRUE(bar->graphicsEffect()) << "drawn scaled";
        }
        pop->setCurrentTime(settle);
        EXPECT_EQ(bar->popScale(), 1);
        EXPECT_FALSE(bar->graphicsEffect()) << "at rest it is drawn directly again";
    }
}

// The running animation of a property of a view, held still so that the test sets its time.
SpringAnimation *springOf(QObject *target, const char *property)
{
    for (SpringAnimation *animation : target->findChildren<SpringAnimation *>()) {
        if (animation->propertyName() == property) {
            animation->pause();
            return animation;
        }
    }
    return nullptr;
}

void finish(SpringAnimation *animation)
{
    animation->setCurrentTime(animation->duration());
}

struct BarFixture : test::SessionFixture
{
    BarFixture() : controller(prefs.overlay(), windowSystem), session(makeSession())
    {
        session->start(Mode::area, true);
        controller.show(displays[0], *session, {}, {});
    }
    AllInOneBarView &view() { return *static_cast<AllInOneBarView *>(controller.panel()->contentWidget()); }

    AllInOneBarController controller;
    std::unique_ptr<OverlaySession> session;
};

TEST(OverlayMotionBarTest, TilesSwitchOnTheSelectionSpringAndFollowTheOverlayOnTheirOwn)
{
    const struct
    {
        const char *name;
        bool reduce;
        bool clicked;
        Spring spring;
    } cases[] = {
        {"a tile clicked", false, true, Motion::selectionSpring()},
        {"a tile clicked under reduce motion", true, true, Motion::quickSpring()},
        {"Space in the overlay", false, false, KitButton::hoverSpring},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReduceMotionScope reduce(c.reduce);
        BarFixture bar;
        ModeTile *area = bar.view().tiles()[0];
        ModeTile *window = bar.view().tiles()[1];
        ASSERT_TRUE(area->isActive());
        if (c.clicked) {
            window->click();
        } else {
            bar.session->setMode(Mode::window);
        }
        ASSERT_TRUE(window->isActive());
        SpringAnimation *in = springOf(window, "activeProgress");
        SpringAnimation *out = springOf(area, "activeProgress");
        ASSERT_TRUE(in && out);
        EXPECT_EQ(in->spring(), c.spring);
        EXPECT_EQ(out->spring(), c.spring);
        in->setCurrentTime(1);
        EXPECT_LT(window->activeProgress(), 0.5);
        finish(in);
        finish(out);
        EXPECT_EQ(window->activeProgress(), 1);
        EXPECT_EQ(area->activeProgress(), 0);
    }
}

// How strongly the accent shows just outside the field's fill, where only the glow reaches.
int glowAlpha(SizeField *field)
{
    const QImage image = field->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return qAlpha(image.pixel(1, image.height() / 2));
}

TEST(OverlayMotionBarTest, TheFocusGlowComesWithTheFocusAndGoesWithIt)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        ReduceMotionScope scope(reduce);
        BarFixture bar;
        HUDWindow *panel = bar.controller.panel();
        panel->setWindowOpacity(1);
        QApplication::setActiveWindow(panel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        SizeField *width = bar.view().widthField();
        SizeField *height = bar.view().heightField();
        EXPECT_EQ(glowAlpha(width), 0);

        width->setFocus(Qt::MouseFocusReason);
        SpringAnimation *glow = springOf(width, "focusProgress");
        ASSERT_TRUE(glow);
        EXPECT_EQ(glow->spring(), reduce ? Motion::quickSpring() : KitButton::hoverSpring);
        EXPECT_EQ(width->focusProgress(), 0) << "it grows from nothing";
        finish(glow);
        EXPECT_EQ(width->focusProgress(), 1);
        EXPECT_NEAR(glowAlpha(width), 0.18 * 255, 3);

        height->setFocus(Qt::TabFocusReason);
        finish(springOf(width, "focusProgress"));
        finish(springOf(height, "focusProgress"));
        EXPECT_EQ(width->focusProgress(), 0);
        EXPECT_EQ(glowAlpha(width), 0);
        EXPECT_NEAR(glowAlpha(height), 0.18 * 255, 3);
        EXPECT_EQ(bar.session->model().selection()->rect.size(), QSizeF(400, 300))
            << "leaving the width applied the size once";
    }
}

TEST(OverlayMotionTest, ReviewScreenshots)
{
    const QString dir = QStringLiteral(QUILLO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    ReduceMotionScope reduce(false);
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        const QString suffix =
            scheme == Theme::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        {
            MotionFixture f(Mode::window, desktop());
            OverlayView &view = f.view();
            view.pointerMoved({480, 380}, 1);
            f.wait(1);
            view.pointerMoved({505, 395}, 1);
            f.wait(0.06);
            EXPECT_TRUE(view.window()->grab().save(
                dir + QStringLiteral("/overlay-highlight-spring-%1.png").arg(suffix)));
        }
        {
            MotionFixture f(Mode::area, desktop());
            OverlayView &view = f.view();
            drag(view, {300, 250}, {700, 520});
            drag(view, {500, 400}, {520, 410});
            ASSERT_TRUE(view.actionBar() && view.actionBar()->popAnimation());
            view.actionBar()->popAnimation()->pause();
            view.actionBar()->popAnimation()->setCurrentTime(30);
            EXPECT_TRUE(
                view.window()->grab().save(dir + QStringLiteral("/overlay-bar-pop-%1.png").arg(suffix)));
        }
        {
            BarFixture bar;
            HUDWindow *panel = bar.controller.panel();
            panel->setWindowOpacity(1);
            QApplication::setActiveWindow(panel);
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
            bar.view().widthField()->setFocus(Qt::MouseFocusReason);
            finish(springOf(bar.view().widthField(), "focusProgress"));
            EXPECT_TRUE(
                bar.view().grab().save(dir + QStringLiteral("/all-in-one-bar-focus-%1.png").arg(suffix)));
        }
    }
    Theme::setSchemeOverride(std::nullopt);
}

} // namespace
} // namespace quillo
