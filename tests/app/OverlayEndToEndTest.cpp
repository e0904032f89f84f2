// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Selections as a user makes them: the area key, a drag and Return; a window click; Escape; the all-in-one
// key, and its bar's timer counting down (or cancelled with Escape).
#include "app/EndToEndSession.h"
#include "app/PatternWindow.h"
#include "app/ScreenText.h"

#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "overlay/AllInOneBarView.h"
#include "overlay/AllInOneState.h"
#include "overlay/SizeField.h"
#include "support/GrabbingClient.h"
#include "ui/ModeTile.h"

#include <QClipboard>

namespace {

using namespace quillo::test;
using OverlayEndToEndTest = EndToEndTest;

TEST_F(OverlayEndToEndTest, DragAndReturnSaveExactlyThosePixels)
{
    PatternWindow pattern(QRect(0, 40, 1200, 800));
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
    ASSERT_TRUE(overlayHoldsInput());
    ASSERT_TRUE(waitForRedrawn(QRect(0, 0, 1920, 1080), [] { drag({100, 100}, {500, 400}); }));
    saveScreenshot(QStringLiteral("overlay-area-selection.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    ASSERT_EQ(image.size(), QSize(400, 300));
    for (const QPoint at : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299), QPoint(200, 150)})
        EXPECT_EQ(image.pixel(at), patternAt(100 + at.x(), 100 + at.y())) << at.x() << "," << at.y();
}

// The scrolling capture from its key: the area is chosen in the overlay, the capture's panel shows, and
// Return typed while another program has the keyboard finishes it; nothing scrolled, so the picture is the
// area itself.
TEST_F(OverlayEndToEndTest, ScrollingCaptureOfAnAreaFinishesOnReturn)
{
    PatternWindow pattern(QRect(0, 40, 1200, 800));
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("shortcut_scrollingCapture"), QStringLiteral("Ctrl+Shift+8"));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+8")});
    ASSERT_TRUE(overlayHoldsInput());
    drag({100, 100}, {500, 400});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // The panel below the area: centred under it, narrower than the display. It is placed by its visible
    // glass, so its window (with the shadow's room) may reach a little above the area's bottom edge.
    ASSERT_TRUE(waitForSettledWindow("hud", [](const QRect &r) {
        return r.center().y() > 400 && r.top() < 500 && std::abs(r.center().x() - 300) < 10 &&
               r.width() < 800;
    })) << QDebug::toString(visibleWindows()).toStdString();
    saveScreenshot(QStringLiteral("scrolling-capture-panel.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    ASSERT_EQ(image.size(), QSize(400, 300));
    for (const QPoint at : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299), QPoint(200, 150)})
        EXPECT_EQ(image.pixel(at), patternAt(100 + at.x(), 100 + at.y())) << at.x() << "," << at.y();
}

TEST_F(OverlayEndToEndTest, EscapeLeavesClipboardAndFolderAsTheyWere)
{
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    run(QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("echo -n before | xclip -selection clipboard")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
    ASSERT_TRUE(overlayHoldsInput());
    drag({300, 300}, {600, 500});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([] { return !visibleWindows("overlay").contains(QRect(0, 0, 1920, 1080)); }));
    // Nothing to wait on for a capture that does not happen: one that Escape had not cancelled would have
    // been saved and copied by now.
    QThread::msleep(500);
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_EQ(run(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}),
              QStringLiteral("before"));
}

TEST_F(OverlayEndToEndTest, AClickInWindowModeCapturesThatWindow)
{
    PatternWindow target(QRect(300, 200, 500, 400), true);
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    // The window manager's frame, once this program has heard of it.
    ASSERT_TRUE(waitUntil([&] { return target.frameGeometry() != target.geometry(); }));
    const QRect frame = target.frameGeometry();
    // Away from the window, so that it is not highlighted when window mode starts.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1700"), QStringLiteral("600")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
    ASSERT_TRUE(overlayHoldsInput());
    // The window under the pointer gets its name above it, once the window list (loaded in the background)
    // is there: a pointer that came before the list has to move again.
    const QRect nameStrip(frame.left(), frame.top() - 40, frame.width(), 40);
    ASSERT_TRUE(waitForRedrawn(QRect(0, 0, 1920, 1080), [] {
        xdotool({QStringLiteral("key"), QStringLiteral("space")});
    })) << "window mode did not show";
    const QImage unnamed = screenPixels(nameStrip);
    int nudge = 0;
    ASSERT_TRUE(waitUntil([&] {
        xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x() + (nudge++ % 2) * 5),
                 QString::number(frame.center().y())});
        return screenPixels(nameStrip) != unnamed;
    })) << "the window under the pointer was never highlighted";
    EXPECT_TRUE(waitForDrawn(nameStrip));
    saveScreenshot(QStringLiteral("overlay-window-highlight.png"));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    // With its shadow (the default): larger than the window's frame, the body inside it.
    EXPECT_GT(image.width(), frame.width());
    EXPECT_GT(image.height(), frame.height());
}

// The bar's panel on screen, once it has risen into place.
std::optional<QRect> barShown(int timeoutMs = 10000)
{
    return waitForSettledWindow(
        "hud", [](const QRect &r) { return r.height() < 300 && r.width() > 300 && r.bottom() > 700; },
        timeoutMs);
}

// Where the bar shows one of its controls: the same view laid out here, with the same fonts and settings.
template <typename Control> std::optional<QPoint> barPoint(const QRect &bar, Control control)
{
    QTemporaryDir dir;
    quillo::DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
    quillo::Preferences prefs(store);
    quillo::AllInOneState state(prefs.overlay());
    quillo::AllInOneBarView view(state);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(view.sizeHint());
    view.show();
    QCoreApplication::processEvents();
    if (view.size() != bar.size())
        return std::nullopt;
    const QWidget *widget = control(view);
    return bar.topLeft() + widget->mapTo(&view, widget->rect().center());
}

std::optional<QPoint> timerTile(const QRect &bar)
{
    return barPoint(bar, [](const quillo::AllInOneBarView &view) { return view.tiles().at(3); });
}

// The countdown disc: a square panel in the middle of the display.
bool countdownShown()
{
    return waitForWindow("hud",
                         [](const QRect &r) {
                             return r.width() == r.height() && r.width() >= 160 && r.width() <= 400 &&
                                    r.contains(QPoint(960, 540));
                         })
        .has_value();
}

bool countdownGone()
{
    return waitUntil([] {
        const QList<QRect> windows = visibleWindows("hud");
        return std::none_of(windows.cbegin(), windows.cend(), [](const QRect &r) {
            return r.width() == r.height() && r.width() >= 160 && r.contains(QPoint(960, 540));
        });
    });
}

class BarTimerEndToEndTest : public EndToEndTest
{
protected:
    // The bar of Ctrl+Shift+5 with its timer tile clicked: the countdown runs.
    void startCountdown()
    {
        QJsonObject settings = capturingSettings();
        settings.insert(QStringLiteral("timerInt"), QStringLiteral("3 seconds"));
        writeSettings(settings);
        ASSERT_TRUE(startInTray());
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+5")});
        ASSERT_TRUE(overlayShown());
        const std::optional<QRect> bar = barShown();
        ASSERT_TRUE(bar) << "no all-in-one bar";
        const std::optional<QPoint> tile = timerTile(*bar);
        ASSERT_TRUE(tile) << "the bar on screen is not laid out as here";
        xdotool({QStringLiteral("mousemove"), QString::number(tile->x()), QString::number(tile->y())});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(countdownShown()) << "no countdown";
        EXPECT_TRUE(exported().isEmpty()) << "nothing is taken while the countdown runs";
    }
};

TEST_F(BarTimerEndToEndTest, TheTimerTileCountsDownThenCapturesTheScreen)
{
    startCountdown();
    EXPECT_TRUE(waitForSettledWindow("hud", [](const QRect &r) {
        return r.width() == r.height() && r.width() >= 160 && r.contains(QPoint(960, 540));
    })) << "the countdown never came to rest";
    saveScreenshot(QStringLiteral("countdown-live.png"));
    const QStringList files = waitForExports(1, 15000);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(exportedImage(files.first()).size(), QSize(1920, 1080));
    EXPECT_TRUE(countdownGone());
}

TEST_F(BarTimerEndToEndTest, EscapeDuringTheCountdownCancelsAndNothingIsSaved)
{
    startCountdown();
    // The key goes to whatever has the focus; the countdown hears it through the global key monitor.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(countdownGone());
    // Nothing to wait on for a capture that does not happen: past the end the countdown would have had.
    QThread::msleep(4000);
    EXPECT_TRUE(exported().isEmpty());
}

TEST_F(OverlayEndToEndTest, AllInOneKeyShowsTheBarAndEscapeClosesIt)
{
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+5")});
    ASSERT_TRUE(overlayShown());
    ASSERT_TRUE(barShown()) << "no all-in-one bar";
    saveScreenshot(QStringLiteral("all-in-one-bar-live.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([] { return !visibleWindows("overlay").contains(QRect(0, 0, 1920, 1080)); }));
}

// Our overlays hold the keyboard; the capture keys still work while one is open.
class OverlayShortcutsEndToEndTest : public EndToEndTest
{
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        QJsonObject settings = capturingSettings();
        settings.insert(QStringLiteral("shortcut_captureWindow"), QStringLiteral("Ctrl+Shift+7"));
        writeSettings(settings);
        ASSERT_TRUE(startInTray());
    }

    static void press(const char *keys) { xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}); }

    static bool overlayGone()
    {
        return waitUntil([] { return !visibleWindows("overlay").contains(QRect(0, 0, 1920, 1080)); });
    }
};

TEST_F(OverlayShortcutsEndToEndTest, TheAreaKeyTwiceClosesTheOverlayAndSavesNothing)
{
    press("ctrl+shift+4");
    ASSERT_TRUE(overlayHoldsInput());
    drag({300, 300}, {600, 500});
    press("ctrl+shift+4");
    EXPECT_TRUE(overlayGone());
    QThread::msleep(500);
    EXPECT_TRUE(exported().isEmpty());
    // The keys are free again: the next press opens a new overlay.
    press("ctrl+shift+4");
    EXPECT_TRUE(overlayHoldsInput());
}

TEST_F(OverlayShortcutsEndToEndTest, TheWindowKeySwitchesAnAreaOverlayToWindowMode)
{
    PatternWindow target(QRect(300, 200, 500, 400), true);
    const QRect frame = target.frameGeometry();
    press("ctrl+shift+4");
    ASSERT_TRUE(overlayHoldsInput());
    press("ctrl+shift+7");
    // The window under the pointer lights up once the window list has loaded in the background; each
    // move redraws the overlay, so a still screen means that move has been drawn.
    for (const int dx : {0, 5}) {
        waitForRedrawn(frame, [&] {
            xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x() + dx),
                     QString::number(frame.center().y())});
        });
    }
    saveScreenshot(QStringLiteral("overlay-window-mode-by-key.png"));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    // A click in area mode takes nothing; in window mode it takes the window with its shadow.
    const QImage image = exportedImage(files.first());
    EXPECT_GT(image.width(), frame.width());
    EXPECT_GT(image.height(), frame.height());
}

TEST_F(OverlayShortcutsEndToEndTest, TheAllInOneKeyClosesAnAreaOverlayThenOpensTheBar)
{
    press("ctrl+shift+4");
    ASSERT_TRUE(overlayHoldsInput());
    press("ctrl+shift+5");
    EXPECT_TRUE(overlayGone());
    EXPECT_FALSE(barShown(1000));
    press("ctrl+shift+5");
    ASSERT_TRUE(overlayShown());
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(exported().isEmpty());
}

// The bar's W field takes the keyboard when clicked; Return applies the size there and keeps the keys, so a
// corrected width applies again; Return with the width unchanged gives the keys back to the overlay, where
// the next Return captures (before, the corrected digits went nowhere and captured the old size).
TEST_F(OverlayShortcutsEndToEndTest, ATypedWidthResizesTheSelectionThenReturnCapturesIt)
{
    PatternWindow pattern(QRect(0, 40, 1920, 1000));
    press("ctrl+shift+5");
    ASSERT_TRUE(overlayShown());
    const std::optional<QRect> bar = barShown();
    ASSERT_TRUE(bar) << "no all-in-one bar";
    const std::optional<QPoint> field =
        barPoint(*bar, [](const quillo::AllInOneBarView &view) { return view.widthField(); });
    ASSERT_TRUE(field) << "the bar on screen is not laid out as here";
    xdotool({QStringLiteral("mousemove"), QString::number(field->x()), QString::number(field->y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // Return in the field with nothing typed makes the 400 x 300 selection a size typed without one starts
    // from; the field keeps the keyboard, so a corrected width typed next applies with Return too.
    ASSERT_TRUE(waitForRedrawn(QRect(0, 0, 1920, 1080), [] { press("Return"); }));
    const QRect fields(field->x() - 40, field->y() - 20, 140, 40);
    ASSERT_TRUE(waitForRedrawn(fields, [] {
        press("ctrl+a");
        xdotool({QStringLiteral("type"), QStringLiteral("800")});
    })) << "the digits went to the field";
    ASSERT_TRUE(waitForRedrawn(QRect(0, 0, 1920, 1080), [] { press("Return"); }));
    saveScreenshot(QStringLiteral("all-in-one-typed-width.png"));
    // Return with the text as applied hands the keyboard back to the overlay; only the next Return captures.
    press("Return");
    QThread::msleep(500);
    EXPECT_TRUE(exported().isEmpty()) << "Return in the field only sizes the selection";
    press("Return");
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    // 800 wide, as high as the 400 x 300 selection that a size typed without one starts from; the pattern
    // says where the corner was, and the far corner lies 800 x 300 from it.
    const QImage image = exportedImage(files.first());
    ASSERT_EQ(image.size(), QSize(800, 300));
    const QRgb corner = image.pixel(0, 0);
    const int x = qRed(corner) | (qBlue(corner) >> 4) << 8;
    const int y = qGreen(corner) | (qBlue(corner) & 0xf) << 8;
    EXPECT_EQ(corner, patternAt(x, y));
    EXPECT_EQ(image.pixel(799, 299), patternAt(x + 799, y + 299));
}

// A size typed into the bar, applied with Return, then corrected and applied again, as a user types: the
// field keeps the keyboard with the applied size selected, so the correction replaces it (before, it was
// appended: 400 then 800 read as 400800 and took the display's whole width).
struct TypedSize
{
    const char *name;
    bool heightField;
    const char *first;
    const char *correction;
    QSize captured;
};

class TypedSizeEndToEndTest : public OverlayShortcutsEndToEndTest,
                              public ::testing::WithParamInterface<TypedSize>
{
};

TEST_P(TypedSizeEndToEndTest, TheCorrectedSizeIsTheOneCaptured)
{
    const TypedSize &c = GetParam();
    PatternWindow pattern(QRect(0, 40, 1920, 1000));
    press("ctrl+shift+5");
    ASSERT_TRUE(overlayShown());
    const std::optional<QRect> bar = barShown();
    ASSERT_TRUE(bar) << "no all-in-one bar";
    const std::optional<QPoint> field = barPoint(*bar, [&](const quillo::AllInOneBarView &view) {
        return c.heightField ? view.heightField() : view.widthField();
    });
    ASSERT_TRUE(field) << "the bar on screen is not laid out as here";
    xdotool({QStringLiteral("mousemove"), QString::number(field->x()), QString::number(field->y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    const QRect fields(bar->x(), field->y() - 20, bar->width(), 40);
    for (const char *typed : {c.first, c.correction}) {
        ASSERT_TRUE(waitForRedrawn(fields, [&] {
            xdotool({QStringLiteral("type"), QString::fromLatin1(typed)});
        })) << "the digits went to the field";
        ASSERT_TRUE(waitForRedrawn(QRect(0, 0, 1920, 1080), [] { press("Return"); })) << typed << " applied";
    }
    // Return with the size as applied hands the keyboard back to the overlay, whose Return captures; each
    // press waits for the file, as a user presses again when nothing happened.
    QStringList files;
    for (int presses = 0; presses < 4 && files.isEmpty(); ++presses) {
        press("Return");
        files = waitForExports(1, 2000);
    }
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(exportedImage(files.first()).size(), c.captured);
}

// Without a selection, a typed side starts from the 400 x 300 one and the other side stays.
INSTANTIATE_TEST_SUITE_P(
    Fields, TypedSizeEndToEndTest,
    ::testing::Values(TypedSize{"width", false, "400", "800", QSize(800, 300)},
                      TypedSize{"height", true, "200", "500", QSize(400, 500)},
                      TypedSize{"widthClampedToTheDisplay", false, "5000", "640", QSize(640, 300)},
                      TypedSize{"heightShortened", true, "900", "60", QSize(400, 60)}),
    [](const ::testing::TestParamInfo<TypedSize> &info) { return std::string(info.param.name); });

// Whether another client could take the chord Ctrl+Shift+key (a Latin-1 keysym is its character): false
// while a program holds it. Asked on the test's open connection, so it sees the server's state at once.
bool chordFree(xcb_keysym_t key)
{
    xcb_connection_t *c = server().connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)),
                                       nullptr),
        &std::free);
    if (!map)
        return true;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int i = 0; i < count; ++i) {
        if (syms[i * map->keysyms_per_keycode] != key)
            continue;
        const auto keycode = xcb_keycode_t(setup->min_keycode + i);
        const uint16_t modifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(c, xcb_grab_key_checked(c, 1, server().root(), modifiers, keycode,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            &std::free);
        if (error)
            return false;
        xcb_ungrab_key(c, keycode, server().root(), modifiers);
        xcb_flush(c);
        return true;
    }
    return true;
}

// The program's keys work from the moment its icon shows in the tray: the chord is taken by then, and a
// press sent at once opens the overlay, start after start.
TEST_F(OverlayEndToEndTest, TheFirstPressAfterEachStartOpensTheOverlay)
{
    writeSettings(capturingSettings());
    for (int start = 0; start < 10; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(startInTray());
        EXPECT_FALSE(chordFree('4')) << "the icon showed before the area key was taken";
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
        ASSERT_TRUE(overlayHoldsInput());
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(waitUntil([] { return !visibleWindows("overlay").contains(QRect(0, 0, 1920, 1080)); }));
        m_quillo.kill();
        ASSERT_TRUE(m_quillo.waitForFinished(10000));
    }
}

// A chord held down for a while (2 s) before it is let go: the overlay still takes the keyboard and pointer,
// so Escape closes it, and held again, a drag and Return capture.
TEST_F(OverlayEndToEndTest, AChordHeldDownLeavesAnOverlayThatTakesKeysAndDrags)
{
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    const auto holdChord = [] {
        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+shift+4")});
        QThread::msleep(2000); // the user's hold, not a wait for a result
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+shift+4")});
    };
    holdChord();
    ASSERT_TRUE(overlayHoldsInput()) << "the overlay took the keyboard and pointer after the hold";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([] { return !visibleWindows("overlay").contains(QRect(0, 0, 1920, 1080)); }))
        << "Escape closed the overlay";

    holdChord();
    ASSERT_TRUE(overlayHoldsInput());
    drag({100, 100}, {500, 400});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(exportedImage(files.first()).size(), QSize(400, 300));
}

// Another program holding the pointer (an open menu) or the keyboard when the overlay opens: the overlay
// gives up, closes and says why, instead of covering the display without input; once that program lets go,
// the same request opens an overlay that takes keys.
TEST_F(OverlayEndToEndTest, InputHeldByAnotherProgramClosesTheOverlayWithANoticeUntilItLetsGo)
{
    const struct
    {
        const char *name;
        bool keyboard; // the other program holds the keyboard (else the pointer)
        const char *notice;
    } cases[] = {
        // With the pointer held, the shortcut still reaches us.
        {"pointer held, the area key", false, "holding the mouse"},
        // With the keyboard held, no key reaches us: the request comes from a launcher's command.
        {"keyboard held, quillo --capture area", true, "holding the keyboard"},
    };
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = [&] {
            if (!c.keyboard) {
                xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
                return;
            }
            QProcess later;
            startQuillo(later, {QStringLiteral("--capture"), QStringLiteral("area")});
            later.waitForFinished(10000);
        };
        quillo::test::GrabbingClient other;
        ASSERT_TRUE(c.keyboard ? other.grabKeyboard() : other.grabPointer());
        request();
        ASSERT_TRUE(overlayShown());
        EXPECT_TRUE(waitUntil([] { return !visibleWindows("overlay").contains(QRect(0, 0, 1920, 1080)); }))
            << "the overlay closed";
        const auto isToast = [](const QRect &r) {
            return r.bottom() > 900 && r.height() < 200 && std::abs(r.center().x() - 960) < 50;
        };
        const std::optional<QRect> toast = waitForSettledWindow("hud", isToast);
        ASSERT_TRUE(toast) << "no notice";
        EXPECT_TRUE(waitForText(*toast, QString::fromLatin1(c.notice), 5000)) << "the notice says why";
        saveScreenshot(QStringLiteral("overlay-input-held-%1.png")
                           .arg(QLatin1String(c.keyboard ? "keyboard" : "pointer")));

        other.letGo();
        request();
        ASSERT_TRUE(overlayHoldsInput()) << "the request works again";
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(waitUntil([] { return !visibleWindows("overlay").contains(QRect(0, 0, 1920, 1080)); }))
            << "Escape closed the overlay";
    }
    EXPECT_TRUE(exported().isEmpty());
}

} // namespace
