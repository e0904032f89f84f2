// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11WindowSystem.h"
#include "support/CompositorStandIn.h"
#include "ui/HUDWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace quillo;

namespace {

// A normal window that counts the clicks it receives.
class ClickTarget : public QWidget
{
public:
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++clicks; }
};

// Real pointer input through the X server (XTest), so the server decides which window gets it.
void clickAt(const QPoint &global)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty());
    QProcess process;
    process.start(xdotool, {QStringLiteral("mousemove"), QString::number(global.x()),
                            QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(process.waitForFinished(5000));
    ASSERT_EQ(process.exitCode(), 0);
}

// Notes that a mouse release reached a window; the window handles it within the same delivery.
class ButtonEvents : public QObject
{
public:
    bool released = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        released = released || event->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

class HUDWindowX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(X11WindowSystem::isAvailable()) << "run under an X server with QT_QPA_PLATFORM=xcb";
        below.setWindowTitle(QStringLiteral("below"));
        below.setGeometry(100, 100, 500, 400);
        auto *layout = new QVBoxLayout(&below);
        edit = new QLineEdit(&below);
        layout->addWidget(edit);
        layout->addStretch();
        below.show();
        below.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&below, 5000));
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
    }

    std::unique_ptr<HUDWindow> panelOverBelow(bool ignoresMouse, bool acceptsKey)
    {
        auto panel = std::make_unique<HUDWindow>(QRect(250, 250, 200, 100), HUDWindow::status, m_system);
        panel->setIgnoresMouseEvents(ignoresMouse);
        panel->setAcceptsKey(acceptsKey);
        panel->orderFront();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get(), 5000));
        return panel;
    }
    // body(panel) for a panel over the window below, once without a compositor and once with one; the
    // panel is translucent only with one.
    template <typename Body> void inEachCompositorState(bool ignoresMouse, const Body &body)
    {
        for (const bool withCompositor : {false, true}) {
            SCOPED_TRACE(withCompositor ? "compositor" : "no compositor");
            std::optional<test::CompositorStandIn> compositor;
            if (withCompositor)
                compositor.emplace();
            below.clicks = 0;
            const auto panel = panelOverBelow(ignoresMouse, false);
            EXPECT_EQ(panel->isTranslucent(), withCompositor);
            body(*panel);
        }
    }

    X11WindowSystem m_system;
    ClickTarget below;
    QLineEdit *edit = nullptr;
};

TEST_F(HUDWindowX11, ClickThroughPanelLetsTheClickReachTheWindowBelow)
{
    inEachCompositorState(true, [&](HUDWindow &) {
        clickAt(QPoint(350, 300));
        EXPECT_TRUE(QTest::qWaitFor([&] { return below.clicks == 1; }, 3000));
    });
}

TEST_F(HUDWindowX11, OrdinaryPanelCatchesTheClickItself)
{
    const auto panel = panelOverBelow(false, false);
    ClickTarget *content = new ClickTarget;
    panel->setContentWidget(content);
    content->show();
    clickAt(QPoint(350, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->clicks == 1; }, 3000));
    EXPECT_EQ(below.clicks, 0);
}

// A drawn shadow or transparent room around the content shape lets clicks through, with a compositor
// (input region) and without one (the window cut to the shape).
TEST_F(HUDWindowX11, OnlyTheContentShapeTakesClicks)
{
    inEachCompositorState(false, [&](HUDWindow &panel) {
        auto *content = new ClickTarget;
        panel.setContentWidget(content);
        content->show();
        panel.setContentShape(QRegion(0, 0, 100, 100));
        clickAt(QPoint(300, 300));
        EXPECT_TRUE(QTest::qWaitFor([&] { return content->clicks == 1; }, 3000)) << "inside the shape";
        clickAt(QPoint(400, 300));
        EXPECT_TRUE(QTest::qWaitFor([&] { return below.clicks == 1; }, 3000)) << "outside it";
        EXPECT_EQ(content->clicks, 1);
    });
}

TEST_F(HUDWindowX11, PanelThatDoesNotAcceptKeysLeavesTheFocusWhereItWas)
{
    const auto panel = panelOverBelow(false, false);
    EXPECT_FALSE(panel->canBecomeKey());
    EXPECT_FALSE(panel->canBecomeMain());
    panel->makeKeyAndOrderFront();
    ButtonEvents clicks;
    panel->windowHandle()->installEventFilter(&clicks);
    clickAt(QPoint(350, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.released; }, 3000))
        << "the click never reached the panel";
    // Whatever the panel asked of the server on that click, and the server's answer, have been handled.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &below);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(HUDWindowX11, PanelThatAcceptsKeysTakesTheFocusWhenClicked)
{
    const auto panel = panelOverBelow(false, true);
    EXPECT_TRUE(panel->canBecomeKey());
    clickAt(QPoint(350, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == panel.get(); }, 3000));
}

TEST_F(HUDWindowX11, PanelThatAcceptsKeysCanBeMadeKeyWithoutAClick)
{
    const auto panel = panelOverBelow(false, true);
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == panel.get(); }, 3000));
}

TEST_F(HUDWindowX11, PanelsNeverAppearInOurCaptures)
{
    const auto x11 = X11Platform::create();
    ASSERT_TRUE(x11);
    XcbScreenGrabber &grabber = x11->screenGrabber();
    const QRect area(260, 260, 180, 80);
    const ScreenGrab before = grabber.grabArea(area, {});
    ASSERT_FALSE(before.image.isNull());
    const auto panel = panelOverBelow(false, false);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(QPalette(Qt::red));
    panel->setContentWidget(content);
    content->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QImage> onScreen = grabber.grabRoot(area);
            return onScreen && *onScreen != before.image;
        },
        5000))
        << "the panel is really on screen";
    const ScreenGrab during = grabber.grabArea(area, {});
    ASSERT_FALSE(during.image.isNull());
    EXPECT_EQ(during.image, before.image);
}

TEST_F(HUDWindowX11, WithoutACompositorPanelsAreOpaqueAndShaped)
{
    EXPECT_FALSE(m_system.compositorActive());
    const auto panel = panelOverBelow(false, false);
    EXPECT_FALSE(panel->isTranslucent());
    panel->setOpaqueShape(QRect(0, 0, 200, 100), 14);
    EXPECT_FALSE(panel->mask().isEmpty());
    EXPECT_FALSE(panel->mask().contains(QPoint(0, 0))) << "the corners are cut round";
    EXPECT_TRUE(panel->mask().contains(QPoint(100, 50)));
}

TEST_F(HUDWindowX11, ACompositorIsSeenByItsSelection)
{
    std::optional<test::CompositorStandIn> compositor(std::in_place);
    ASSERT_TRUE(compositor->owning());
    EXPECT_TRUE(m_system.compositorActive());
    HUDWindow panel(QRect(0, 0, 50, 50), HUDWindow::floating, m_system);
    EXPECT_TRUE(panel.isTranslucent());
    compositor.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_system.compositorActive(); }, 3000));
}

} // namespace
