// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows that close from a button of their own, clicked with the real pointer: the window goes, and the
// program still runs and still captures. A window deleted inside its own button's click takes the button
// and Qt's delivery of that click with it, and the whole process falls over.
#include "app/EndToEndSession.h"
#include "app/ScreenText.h"
#include "delivery/QuickAccessLayout.h"
#include "ui/Theme.h"

#include <functional>

namespace {

using namespace quillo::test;

// The pointer brought onto a point the way a hand moves it, in steps from beside it: hover follows motion.
void restOn(QPoint at)
{
    for (int step = 8; step >= 0; --step) {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x() - step * 12),
                 QString::number(at.y() + step * 6)});
        QThread::msleep(15);
    }
}

// Interface text is small: read enlarged.
QImage enlarged(const QImage &shot)
{
    return shot.scaled(shot.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// What a HUD panel draws: its window keeps room around it for the shadow.
QRect drawn(const QRect &panel)
{
    return panel.marginsRemoved(quillo::Theme::hudShadowMargins());
}

// A panel drawn centred under or over the pin, near its top or its bottom edge; its drawn rectangle.
std::optional<QRect> panelCentredOn(const QRect &pin, bool nearTop)
{
    const std::optional<QRect> panel = waitForSettledWindow("hud", [&](const QRect &r) {
        const QRect shown = drawn(r);
        return std::abs(shown.center().x() - pin.center().x()) <= 2 && shown.height() < 100 &&
               (nearTop ? shown.top() < pin.top() + 100 : shown.bottom() > pin.bottom() - 100);
    });
    return panel ? std::optional(drawn(*panel)) : std::nullopt;
}

// Brought there by hand, then clicked.
void handClick(QPoint at)
{
    restOn(at);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Pin toolbar geometry: the row sits inside the background's shadow room and padding; 28-point buttons
// two points apart.
constexpr int toolbarInset = 16;
constexpr int toolbarButton = 28;
constexpr int toolbarSpacing = 2;

class OwnButtonCloseEndToEndTest : public EndToEndTest
{
public:
    // Started in the tray with one capture taken: its card shows and it is the last capture.
    bool startWithACapture()
    {
        QDir(exportFolder()).removeRecursively();
        writeSettings(capturingSettings());
        m_icon = startInTray();
        if (!m_icon)
            return false;
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
        // Done as the user sees it: the overlay gone and the capture's card come to rest.
        return waitForExports(1, defaultWaitMs).size() == 1 &&
               waitUntil([] { return visibleWindows("overlay").isEmpty(); }) && card();
    }

    void stop()
    {
        m_quillo.kill();
        m_quillo.waitForFinished();
    }

    // The card of the capture at the bottom left ("bottom left" by default).
    static std::optional<QRect> card()
    {
        return waitForSettledWindow(
            "hud", [](const QRect &r) { return r.left() < 150 && r.bottom() > 850 && r.width() < 500; });
    }

    // Tray menu › Pin Last Capture; the pin once it stands still. The menu is told by its size from any
    // screen-wide window of ours still standing.
    std::optional<QRect> pinLastCapture()
    {
        const std::optional<QRect> menu = openStatusMenu(*m_icon, [](const QRect &r) {
            return r.width() >= 264 && r.height() >= 400 && r.width() < 1000;
        });
        if (!menu) {
            ADD_FAILURE() << "the tray menu did not open";
            return std::nullopt;
        }
        const std::optional<QPoint> row =
            waitForText(*menu, QStringLiteral("Pin Last Capture"), 30000, enlarged);
        if (!row) {
            ADD_FAILURE() << "no Pin Last Capture row read in the menu";
            return std::nullopt;
        }
        handClick(*row);
        const std::optional<QRect> pin = waitForSettledWindow(
            "pin", [](const QRect &) { return true; }, defaultWaitMs);
        if (!pin)
            ADD_FAILURE() << "no pin came to rest";
        return pin;
    }

    // The pointer rested on the pin; its toolbar, centred over it, once it stands still.
    static std::optional<QRect> pinToolbar(const QRect &pin)
    {
        restOn(pin.center());
        return panelCentredOn(pin, true);
    }

    // A pin of the last capture with its toolbar shown: the pin, and the toolbar as drawn.
    std::optional<std::pair<QRect, QRect>> pinWithToolbar()
    {
        const std::optional<QRect> pin = pinLastCapture();
        const std::optional<QRect> bar = pin ? pinToolbar(*pin) : std::nullopt;
        if (pin && !bar)
            ADD_FAILURE() << "no toolbar over the pin";
        return bar ? std::optional(std::pair(*pin, *bar)) : std::nullopt;
    }

    static bool pinGone()
    {
        return waitUntil([] { return visibleWindows("pin").isEmpty(); });
    }

    std::optional<QRect> m_icon;
};

// The toolbar's buttons from its left end (Copy, Edit) and from its right end (Close; Lock past the zoom
// readout and a separator).
QPoint fromLeft(const QRect &bar, int index)
{
    return {bar.left() + toolbarInset + index * (toolbarButton + toolbarSpacing) + toolbarButton / 2,
            bar.center().y()};
}

QPoint closeButton(const QRect &bar)
{
    return {bar.right() + 1 - toolbarInset - toolbarButton / 2, bar.center().y()};
}

QPoint lockButton(const QRect &bar)
{
    constexpr int separator = 9;
    constexpr int zoomReadout = 40;
    return {bar.right() + 1 - toolbarInset - toolbarButton - 3 * toolbarSpacing - separator - zoomReadout -
                toolbarButton / 2,
            bar.center().y()};
}

struct Case
{
    const char *name;
    // Opens the window and clicks its own button; true when the window went as that button says.
    std::function<bool(OwnButtonCloseEndToEndTest &)> closeByItsButton;
};

TEST_F(OwnButtonCloseEndToEndTest, AWindowClosedByItsOwnButtonLeavesTheProgramRunningAndCapturing)
{
    const Case cases[] = {
        {"pin toolbar's Close",
         [](OwnButtonCloseEndToEndTest &t) {
             const auto shown = t.pinWithToolbar();
             if (!shown)
                 return false;
             const auto &[pin, bar] = *shown;
             handClick(closeButton(bar));
             return t.pinGone();
         }},
        {"pin toolbar's Edit",
         [](OwnButtonCloseEndToEndTest &t) {
             const auto shown = t.pinWithToolbar();
             if (!shown)
                 return false;
             const auto &[pin, bar] = *shown;
             handClick(fromLeft(bar, 1));
             return t.pinGone() && waitForSettledWindow("editor", [](const QRect &) { return true; });
         }},
        {"pin's unlock badge",
         [](OwnButtonCloseEndToEndTest &t) {
             const auto shown = t.pinWithToolbar();
             if (!shown)
                 return false;
             const auto &[pin, bar] = *shown;
             handClick(lockButton(bar));
             const std::optional<QRect> badge = panelCentredOn(pin, false);
             if (!badge)
                 return false;
             const std::optional<QPoint> unlock =
                 waitForText(*badge, QStringLiteral("Unlock"), 15000, enlarged);
             if (!unlock)
                 return false;
             handClick(*unlock);
             return waitUntil([&] {
                 return std::ranges::none_of(visibleWindows("hud"),
                                             [&](const QRect &r) { return drawn(r) == *badge; });
             });
         }},
        {"Quick Access card's Close",
         [](OwnButtonCloseEndToEndTest &) {
             const std::optional<QRect> card = OwnButtonCloseEndToEndTest::card();
             if (!card)
                 return false;
             restOn(card->center());
             // The close button's middle, in the card's top left corner.
             const int inset = int(quillo::QuickAccessLayout::inset) + 16;
             handClick(card->topLeft() + QPoint(inset, inset));
             return waitUntil([] {
                 return std::ranges::none_of(visibleWindows("hud"), [](const QRect &r) {
                     return r.left() < 150 && r.bottom() > 850;
                 });
             });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startWithACapture()) << "started with a capture";
        const bool closed = c.closeByItsButton(*this);
        if (!closed)
            saveScreenshot(QStringLiteral("own-button-close-%1.png").arg(QString::fromLatin1(c.name)));
        EXPECT_TRUE(closed) << "the window did not go as its button says";
        EXPECT_EQ(m_quillo.state(), QProcess::Running) << "the program fell over";
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
        EXPECT_EQ(waitForExports(2).size(), 2) << "the next capture";
        EXPECT_EQ(m_quillo.state(), QProcess::Running);
        stop();
    }
}

} // namespace
