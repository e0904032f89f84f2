// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlaySurfaceFactory.h"
#include "overlay/OverlayTestSupport.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "support/FakeWindowSystem.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::FakeWindowSystem;
using test::SessionFixture;
using test::testDisplay;
using Outcome = OverlayOutcome;

// A whole selection session without a display server: the real session, overlay windows and views, with
// the window system played by the double and input sent to the overlay's native window as a user's is.
struct WindowSystemFixture : SessionFixture
{
    explicit WindowSystemFixture(QList<DisplayInfo> shown = {testDisplay(1, 0, 1440, 900)})
        : SessionFixture(std::move(shown)),
          factory(prefs, touch, nullptr, windowSystem, PlatformCapabilities{})
    {
        windowSystem.pointer = QPointF(40, 40);
        OverlaySession::Environment env = environment(false);
        env.makeSurface = factory;
        session = std::make_unique<OverlaySession>(env, true);
        session->onFinish = [this](const Outcome &o) { outcome = o; };
    }
    ~WindowSystemFixture()
    {
        session.reset();
        QCoreApplication::processEvents();
    }

    // Starts an area selection and waits until the window system says the overlay holds the input.
    QWindow *startArea()
    {
        session->start(OverlayModel::Mode::area, false);
        const bool held = QTest::qWaitFor(
            [&] {
                return windowSystem.inputHolder() && overlay() &&
                       overlay()->property("quilloInputHeld").toBool();
            },
            5000);
        return held ? windowSystem.inputHolder() : nullptr;
    }
    OverlayWindow *overlay() const
    {
        const QList<OverlayView *> views = session->views();
        return views.isEmpty() ? nullptr : qobject_cast<OverlayWindow *>(views.at(0)->window());
    }

    OverlaySurfaceFactory factory;
    std::unique_ptr<OverlaySession> session;
    std::optional<Outcome> outcome;
};

TEST(OverlayWindowSystemTest, AnAreaDraggedOnTheOverlayWindowIsCapturedWithInputTakenAndGivenBack)
{
    WindowSystemFixture f;
    QWindow *window = f.startArea();
    ASSERT_TRUE(window) << "the overlay took the keyboard and pointer through the window system";
    const QPointer<OverlayWindow> overlay = f.overlay();
    EXPECT_EQ(window, overlay->windowHandle());
    EXPECT_EQ(f.windowSystem.count(QStringLiteral("cover"), window), 1) << "it asked to cover the display";
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 1440, 900));
    EXPECT_TRUE(overlay->isVisible());

    // A user's drag and Return, delivered to the native window as the display server delivers them.
    QTest::mouseMove(window, QPoint(100, 100));
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(window, QPoint(200, 150));
    QTest::mouseMove(window, QPoint(300, 200));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(300, 200));
    ASSERT_FALSE(f.outcome) << "a standard session keeps the selection adjustable";
    f.windowSystem.pointer = QPointF(300, 200);
    QTest::keyClick(window, Qt::Key_Return);

    ASSERT_TRUE(f.outcome);
    const auto &area = std::get<Outcome::Area>(f.outcome->value);
    EXPECT_EQ(area.display.id, 1u);
    EXPECT_EQ(area.rect, QRectF(100, 100, 200, 100));
    ASSERT_TRUE(area.frozen);
    EXPECT_EQ(area.frozen->size(), QSize(200, 100));
    EXPECT_EQ(area.frozen->pixel(0, 0) & 0xffffff, 0x0a64c8u) << "the display's own still";

    EXPECT_FALSE(f.windowSystem.inputHolder()) << "the input was given back on close";
    EXPECT_GE(f.windowSystem.count(QStringLiteral("release"), window), 1);
    EXPECT_FALSE(overlay->property("quilloInputHeld").toBool());
    QCoreApplication::processEvents();
    ASSERT_TRUE(overlay) << "the window is kept for the next session";
    EXPECT_FALSE(overlay->geometry().intersects(QRect(0, 0, 1440, 900))) << "kept ready out of sight";
}

TEST(OverlayWindowSystemTest, InputFollowsThePointerAcrossDisplaysThroughTheSession)
{
    WindowSystemFixture f({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720)});
    QWindow *left = f.startArea();
    ASSERT_TRUE(left);
    ASSERT_EQ(f.session->views().size(), 2);
    OverlayView *rightView = f.session->viewAt({1500, 100});
    ASSERT_TRUE(rightView);
    QWindow *right = rightView->window()->windowHandle();
    ASSERT_NE(right, left);

    // The window holding the pointer hears of it over the other display too; that display's window takes
    // the input, so its cursor shows.
    QTest::mouseMove(left, QPoint(1500, 100));
    EXPECT_EQ(f.windowSystem.inputHolder(), right);
    QTest::mousePress(right, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(right, QPoint(300, 200));
    QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(300, 200));
    ASSERT_TRUE(f.session->model().selection());
    EXPECT_EQ(f.session->model().selection()->displayID, 2u);
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(100, 100, 200, 100));

    // Keys go to the display under the pointer as the window system tells it, whichever window they reach.
    const struct
    {
        const char *name;
        QPointF pointer;
        double left;
    } cases[] = {
        {"pointer over the left display: no selection there", {40, 40}, 100},
        {"pointer over the right display: its selection moves", {1600, 200}, 101},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f.windowSystem.pointer = c.pointer;
        QTest::keyClick(right, Qt::Key_Right);
        EXPECT_EQ(f.session->model().selection()->rect.left(), c.left);
    }
}

// Another program keeping the keyboard or the pointer for good ends the session, which says why: a covering
// overlay without input would leave the user stuck. A session without grabs (Wayland) keeps its overlay,
// which takes keys by focus.
TEST(OverlayWindowSystemTest, AGrabRefusedForGoodEndsTheSessionAndASessionWithoutGrabsStaysUp)
{
    using Grant = WindowSystem::InputGrant;
    const struct
    {
        const char *name;
        Grant grant;
        bool ends;
    } cases[] = {
        {"keyboard held elsewhere", Grant::keyboardRefused, true},
        {"pointer held elsewhere", Grant::pointerRefused, true},
        {"no grabs in this session", Grant::unsupported, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowSystemFixture f;
        f.windowSystem.inputGrant = c.grant;
        f.session->start(OverlayModel::Mode::area, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.windowSystem.count(QStringLiteral("take")) > 0; }, 5000));
        const QPointer<OverlayWindow> overlay = f.overlay();
        ASSERT_TRUE(overlay);
        EXPECT_FALSE(overlay->property("quilloInputHeld").toBool());
        if (c.ends) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.outcome.has_value(); }, 5000));
            const auto *cancelled = std::get_if<Outcome::Cancelled>(&f.outcome->value);
            ASSERT_TRUE(cancelled);
            EXPECT_EQ(cancelled->refusal, c.grant);
            EXPECT_FALSE(overlay && overlay->isVisible() &&
                         overlay->geometry().intersects(QRect(0, 0, 1440, 900)))
                << "nothing covers the display";
        } else {
            QTest::keyClick(overlay->windowHandle(), Qt::Key_Escape);
            ASSERT_TRUE(f.outcome) << "the overlay took Escape";
            const auto *cancelled = std::get_if<Outcome::Cancelled>(&f.outcome->value);
            ASSERT_TRUE(cancelled);
            EXPECT_FALSE(cancelled->refusal);
        }
        EXPECT_EQ(f.windowSystem.count(QStringLiteral("take")), 1) << "the window system's answer is final";
    }
}

} // namespace
} // namespace quillo
