// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ScreenCatalog.h"
#include "capture/ScreenDisplayCatalog.h"
#include "overlay/AllInOneBarView.h"
#include "overlay/CaptureFlash.h"
#include "overlay/OverlayPanels.h"
#include "overlay/OverlayTestSupport.h"
#include "overlay/ScreenPicker.h"
#include "overlay/ScreenPickerView.h"
#include "overlay/TimerDiscView.h"
#include "overlay/TimerHUD.h"
#include "platform/x11/PaintBufferPages.h"
#include "platform/x11/X11GlobalKeyMonitor.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbScreenGrabber.h"
#include "support/CompositorStandIn.h"
#include "ui/HUDWindow.h"
#include "ui/ModeTile.h"
#include "ui/Theme.h"
#include "ui/TimerScheduler.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// Real input through the X server (XTest), so the server decides which window gets it.
void xdotool(const QStringList &arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
        << arguments.join(' ').toStdString();
}

void clickAt(const QPoint &global)
{
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// A plain window under the bar that counts the presses it gets.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

QString screenshotPath(const QString &name)
{
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    // The same program runs on one display and on two.
    const QString session = QGuiApplication::screens().size() > 1 ? QStringLiteral("-dual") : QString();
    return QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + name + session + QStringLiteral(".png");
}

struct PanelsX11 : ::testing::Test
{
    PanelsX11() : fixture(ScreenCatalog::displays()), panels(environment()) {}

    OverlayPanels::Environment environment()
    {
        OverlayPanels::Environment env;
        env.prefs = &fixture.prefs.overlay();
        env.scheduler = &TimerScheduler::instance();
        env.keyMonitor = keys.available() ? &keys : nullptr;
        env.windowSystem = &hud;
        env.displays = &displays;
        env.screenGrab = &grabber;
        return env;
    }

    X11WindowSystem hud;
    ScreenDisplayCatalog displays{&hud, nullptr, X11Platform::capabilities()};
    test::SessionFixture fixture;
    X11GlobalKeyMonitor keys;
    std::unique_ptr<XcbConnection> xcb = XcbConnection::fromApplication();
    XcbScreenGrabber grabber{*xcb};
    OverlayPanels panels;
};

TEST_F(PanelsX11, TheBarShowsOverASessionAndTakesClicksOnItsCapsulesOnly)
{
    ASSERT_FALSE(fixture.displays.isEmpty());
    const DisplayInfo display = fixture.displays.last();
    for (const bool withCompositor : {false, true}) {
        SCOPED_TRACE(withCompositor ? "compositor" : "no compositor");
        std::optional<test::CompositorStandIn> compositor;
        if (withCompositor)
            compositor.emplace();
        PressCounter below;
        below.setGeometry(display.frame.toRect().adjusted(0, display.frame.height() / 2, 0, 0));
        below.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&below, 5000));
        auto session = fixture.makeSession();
        session->start(OverlayModel::Mode::area, true);

        QList<CaptureMode> modes;
        panels.showAllInOneBar(display, *session, [&](CaptureMode mode) { modes << mode; }, {});
        const QPointer<HUDWindow> bar = panels.allInOneBar().panel();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->isTranslucent(), withCompositor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar, 5000));
        const QRect expected = AllInOneBarController::panelFrame(display, bar->size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->geometry() == expected; }, 5000))
            << "at " << bar->x() << "," << bar->y() << " " << bar->width() << "x" << bar->height();
        EXPECT_TRUE(display.frame.contains(bar->geometry()));

        const auto *view = static_cast<AllInOneBarView *>(bar->contentWidget());
        const ModeTile *window = view->tiles()[1];
        clickAt(window->mapToGlobal(window->rect().center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return modes == QList<CaptureMode>({CaptureMode::window}); }, 5000))
            << "modes";
        // The display the bar is on, the right-hand one on two.
        if (QScreen *screen = QGuiApplication::screenAt(display.frame.center().toPoint());
            !withCompositor && screen) {
            EXPECT_TRUE(screen->grabWindow(0).save(screenshotPath(QStringLiteral("allinone-bar-x11"))));
        }
        // The gap between the capsules and the padding under them are the window below's.
        const QRect capsules = view->capsules().boundingRect();
        const int gapX = capsules.left() + view->tiles().constLast()->parentWidget()->width() + 5;
        for (const QPoint at :
             {QPoint(gapX, capsules.center().y()), QPoint(capsules.center().x(), capsules.bottom() + 10)}) {
            const int before = below.presses;
            clickAt(view->mapToGlobal(at));
            EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses == before + 1; }, 5000))
                << "at " << at.x() << "," << at.y();
        }
        EXPECT_EQ(modes.size(), 1);

        panels.dismissAllInOneBar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bar || !bar->isVisible(); }, 5000));
    }
}

TEST_F(PanelsX11, ThePickerHandsBackTheDisplayThatWasClicked)
{
    ASSERT_FALSE(fixture.displays.isEmpty());
    for (const DisplayInfo &display : std::as_const(fixture.displays)) {
        SCOPED_TRACE(display.name.toStdString());
        QList<std::optional<quint32>> picks;
        panels.pickScreen([&](std::optional<DisplayInfo> picked) {
            picks << (picked ? std::optional<quint32>(picked->id) : std::nullopt);
        });
        for (HUDWindow *panel : panels.picker()->panels())
            ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, 5000));
        if (&display == &fixture.displays.first()) {
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
                screenshotPath(QStringLiteral("screen-picker-x11"))));
        }
        // Away from the card: the whole display is the target.
        clickAt(display.frame.topLeft().toPoint() + QPoint(60, 60));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return picks == QList<std::optional<quint32>>({display.id}); }, 5000))
            << "picks";
        EXPECT_TRUE(panels.picker()->panels().isEmpty());
    }
}

// Without a compositor nothing shows through a panel: each display's own picture is there, dimmed (40 %,
// 12 % under the pointer), and each display's panel names its monitor.
TEST_F(PanelsX11, ThePickerWithoutACompositorDimsWhatEachDisplayShows)
{
    const QColor colour(200, 100, 50);
    std::vector<std::unique_ptr<QWidget>> patches;
    for (const DisplayInfo &display : std::as_const(fixture.displays)) {
        auto patch = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        patch->setAutoFillBackground(true);
        QPalette palette = patch->palette();
        palette.setColor(QPalette::Window, colour);
        patch->setPalette(palette);
        patch->setGeometry(QRect(display.frame.topLeft().toPoint() + QPoint(20, 20), QSize(200, 200)));
        patch->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(patch.get(), 5000));
        patches.push_back(std::move(patch));
    }
    QTest::qWait(200);
    panels.pickScreen([](std::optional<DisplayInfo>) {});
    ASSERT_EQ(panels.picker()->panels().size(), fixture.displays.size());
    for (HUDWindow *panel : panels.picker()->panels()) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, 5000));
        EXPECT_FALSE(panel->isTranslucent());
    }
    for (const DisplayInfo &display : std::as_const(fixture.displays)) {
        SCOPED_TRACE(display.name.toStdString());
        EXPECT_EQ(ScreenPicker::displayName(display), display.screen->name()) << "no EDID on this server";
        QScreen *screen = display.screen;
        const QPoint probe = display.frame.topLeft().toPoint() + QPoint(100, 100);
        const bool hovered = display.frame.contains(QCursor::pos());
        const double kept = hovered ? 0.88 : 0.6;
        QColor seen;
        const bool dimmed = QTest::qWaitFor(
            [&] {
                seen = screen
                           ->grabWindow(0, probe.x() - screen->geometry().x(),
                                        probe.y() - screen->geometry().y(), 1, 1)
                           .toImage()
                           .pixelColor(0, 0);
                return std::abs(seen.red() - colour.red() * kept) <= 4 &&
                       std::abs(seen.green() - colour.green() * kept) <= 4 &&
                       std::abs(seen.blue() - colour.blue() * kept) <= 4;
            },
            5000);
        EXPECT_TRUE(dimmed) << "seen " << seen.name().toStdString();
    }
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("screen-picker-still-x11"))));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels.picker()->panels().isEmpty(); }, 5000));
}

TEST_F(PanelsX11, EscapeDuringACountdownCancelsIt)
{
    ASSERT_TRUE(keys.available()) << "the server has no XInput 2";
    QList<bool> completions;
    panels.startCountdown(30, fixture.displays.first(), [&](bool completed) { completions << completed; });
    const QPointer<HUDWindow> disc = panels.countdown()->panel();
    ASSERT_TRUE(disc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(disc, 5000));
    const auto *face = static_cast<const TimerDiscView *>(disc->contentWidget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return face->pop() > 0.99; }, 5000)) << "the disc pops in";
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("countdown-x11"))));
    // No window of ours has the keyboard: only the global watch can see this.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions == QList<bool>({false}); }, 5000)) << "completions";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !disc || !disc->isVisible(); }, 5000));
}

// The disc as it reaches the screen, over a known colour, with and without a compositor: 160 points
// across, centred on the display, the ring whole and inside it.
TEST_F(PanelsX11, TheCountdownDiscIs160PointsCentredWithItsRingInside)
{
    const DisplayInfo display = fixture.displays.first();
    const QPoint centre = display.frame.center().toPoint();
    const QColor below(255, 0, 255);
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, below);
    backdrop.setPalette(palette);
    backdrop.setGeometry(QRect(centre - QPoint(200, 200), QSize(400, 400)));
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop, 5000));
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const bool withCompositor : {false, true}) {
        SCOPED_TRACE(withCompositor ? "compositor" : "no compositor");
        std::optional<test::CompositorStandIn> compositor;
        if (withCompositor)
            compositor.emplace();
        QList<bool> completions;
        panels.startCountdown(30, display, [&](bool completed) { completions << completed; });
        const QPointer<HUDWindow> disc = panels.countdown()->panel();
        ASSERT_TRUE(disc);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(disc, 5000));
        const auto *face = static_cast<const TimerDiscView *>(disc->contentWidget());
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(face->pop() - 1) < 0.002; }, 5000)) << "pops in";
        QTest::qWait(100);
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, centre.x() - 100, centre.y() - 100, 200, 200)
                                .toImage();
        const auto at = [&](QPoint direction, int radius) {
            return QColor(shot.pixel(QPoint(100, 100) + direction * radius));
        };
        const QList<QPoint> directions = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        const QColor material = at(directions.first(), 76);
        for (const QPoint direction : directions) {
            SCOPED_TRACE(QStringLiteral("towards %1,%2").arg(direction.x()).arg(direction.y()).toStdString());
            // Inside the edge (80) and outside the ring (70 ± 1.5): the disc, the same all round.
            EXPECT_GT(distance(at(direction, 76), below), 60);
            EXPECT_LT(distance(at(direction, 76), material), 12);
            // Past the edge: what lies below, or the shadow, never the disc.
            if (withCompositor) {
                EXPECT_GT(distance(at(direction, 84), material), 30);
            } else {
                EXPECT_EQ(at(direction, 84), below);
            }
            // The ring, nearly full at the first second: a saturated accent stroke at radius 70.
            int saturation = 0;
            for (int radius = 67; radius <= 73; ++radius)
                saturation = std::max(saturation, at(direction, radius).hsvSaturation());
            EXPECT_GT(saturation, 90);
        }
        if (!withCompositor) {
            EXPECT_TRUE(shot.save(screenshotPath(QStringLiteral("countdown-disc-probe"))));
        }
        panels.countdown()->cancelCountdown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !disc || !disc->isVisible(); }, 5000));
    }
}

// The shutter as a user sees it and as a capture sees it, on the last display (off the origin in a
// two-display session): white on the screen, never in a grab taken during its fade; afterwards the panel
// waits mapped out of sight, gives its paint buffer back, and the next flash, with no window to map and
// a buffer of zeros, is white again.
TEST_F(PanelsX11, TheShutterNeverReachesACaptureAndWaitsMappedOutOfSight)
{
    const DisplayInfo display = fixture.displays.last();
    const QColor colour(40, 160, 90);
    QWidget patch(nullptr, Qt::FramelessWindowHint);
    patch.setAutoFillBackground(true);
    QPalette palette = patch.palette();
    palette.setColor(QPalette::Window, colour);
    patch.setPalette(palette);
    patch.setGeometry(QRect(display.frame.topLeft().toPoint() + QPoint(40, 40), QSize(240, 160)));
    patch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&patch, 5000));
    QScreen *screen = display.screen;
    const QPoint probe = patch.geometry().center();
    const auto onScreen = [&] {
        return QColor(
            screen
                ->grabWindow(0, probe.x() - screen->geometry().x(), probe.y() - screen->geometry().y(), 1, 1)
                .toImage()
                .pixel(0, 0));
    };
    const auto captured = [&] {
        const QRect pixels(((QPointF(probe) - display.frame.topLeft()) * display.scale).toPoint(),
                           QSize(1, 1));
        std::optional<ScreenGrab> grab;
        grabber.grabDisplay(display.name, pixels, {}, [&](ScreenGrab taken) { grab = std::move(taken); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return grab.has_value(); }, 5000));
        return grab && grab->ok() ? QColor(grab->image.pixel(0, 0)) : QColor();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen() == colour; }, 5000)) << "the patch is drawn";

    // The kept panel gives its paint buffer back soon here, so that the second flash starts from zeros.
    CaptureFlash flash(hud, 100);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first flash" : "second flash");
        HUDWindow *panel = flash.show(QRectF(patch.geometry()));
        ASSERT_TRUE(panel);
        ASSERT_FALSE(panel->isTranslucent()) << "no compositor here";
        ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen().lightness() > 200; }, 5000))
            << "the user sees the flash";
        EXPECT_EQ(captured(), colour) << "a capture during the fade has what lies below the flash";
        ASSERT_EQ(panel->geometry(), patch.geometry()) << "the capture came too late to test anything";
        ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen() == colour; }, 5000)) << "the flash goes";
        EXPECT_TRUE(panel->isVisible()) << "kept mapped for the next flash";
        EXPECT_FALSE(panel->geometry().intersects(screen->virtualGeometry())) << "out of sight";
        EXPECT_EQ(captured(), colour);
        ASSERT_TRUE(panel->backingStore());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return PaintBufferPages::resident(*panel->backingStore()) == 0; }, 5000))
            << "the waiting panel's paint buffer is given back";
    }
}

// The panels as a user sees them over a desktop, in both schemes at scale 2, for review.
TEST(OverlayPanelsScreenshots, BarPickerAndCountdownInBothSchemes)
{
    test::SessionFixture fixture;
    // Glass with shadows, as under a compositor.
    fixture.windowSystem.compositor = true;
    auto session = fixture.makeSession();
    session->start(OverlayModel::Mode::area, true);
    session->model().setSelection(OverlayModel::Selection{1, QRectF(200, 150, 800, 450)});
    session->model().setAspectLocked(true);
    AllInOneBarController controller(fixture.prefs.overlay(), fixture.windowSystem);

    const QPalette original = QApplication::palette();
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        QApplication::setPalette(Theme::palette());
        const QString suffix =
            scheme == Theme::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");

        // Made after the palette is set, as the application makes them.
        controller.show(fixture.displays[0], *session, {}, {});
        controller.state().chooseTool(OverlayIntent::of(OverlayIntent::Kind::ocr));
        TimerModel model;
        model.setTotal(3);
        model.setRemaining(2);
        TimerDiscView disc(model);
        disc.setPop(1);
        ScreenPickerView picker(QStringLiteral("DUMMY0 (L)"));
        picker.resize(960, 540);
        QWidget *bar = controller.panel()->contentWidget();
        bar->update();

        for (QWidget *widget : {bar, static_cast<QWidget *>(&picker), static_cast<QWidget *>(&disc)}) {
            widget->ensurePolished();
            QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            QPainter painter(&image);
            QLinearGradient desktop(0, 0, widget->width(), widget->height());
            desktop.setColorAt(0, scheme == Theme::Scheme::light ? QColor(0xB8D4F0) : QColor(0x1F2A44));
            desktop.setColorAt(1, scheme == Theme::Scheme::light ? QColor(0xF0C8A0) : QColor(0x3A1F3D));
            painter.fillRect(QRect(QPoint(), widget->size()), desktop);
            widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            const QString name = widget == bar     ? QStringLiteral("allinone-bar")
                                 : widget == &disc ? QStringLiteral("countdown")
                                                   : QStringLiteral("screen-picker");
            EXPECT_TRUE(image.save(screenshotPath(name + QLatin1Char('-') + suffix + QStringLiteral("@2x"))));
        }
        controller.dismiss();
    }
    Theme::setSchemeOverride(std::nullopt);
    QApplication::setPalette(original);
}

} // namespace
} // namespace quillo
