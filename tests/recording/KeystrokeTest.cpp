// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/KeystrokeHUD.h"
#include "recording/KeystrokeNaming.h"
#include "recording/KeystrokePill.h"
#include "recording/OverlayCompositor.h"
#include "support/FakeWindowSystem.h"
#include "support/WaitUntil.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace quillo {
namespace {

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers super = Qt::MetaModifier;

// What X gives for a key: its keysym, the characters with and without the modifiers.
KeyPress key(quint32 keysym, const QString &text, const QString &unmodified, Qt::KeyboardModifiers modifiers,
             bool repeat = false)
{
    return KeyPress{keysym, text, unmodified, modifiers, repeat};
}

TEST(KeystrokeNamingTest, KeysToPillText)
{
    struct Case
    {
        const char *name;
        KeyPress key;
        bool plain;
        std::optional<QString> text; // none: nothing shown
        bool typed;
        bool secret = false; // in a password field
    };
    const QString s = QStringLiteral("s");
    const Case cases[] = {
        {"letter", key('a', "a", "a", none), true, "a", true},
        {"shifted letter types the capital", key('A', "A", "a", shift), true, "A", true},
        {"space", key(0x20, " ", " ", none), true, " ", true},
        {"space with ctrl", key(0x20, " ", " ", ctrl), false, "Ctrl+␣", false},
        {"backspace types its symbol", key(0xff08, "\b", "\b", none), true, "⌫", true},
        {"forward delete types its symbol", key(0xffff, "\x7f", "\x7f", none), true, "⌦", true},
        {"return", key(0xff0d, "\r", "\r", none), true, "↩", false},
        {"shift return", key(0xff0d, "\r", "\r", shift), true, "Shift+↩", false},
        {"tab", key(0xff09, "\t", "\t", none), true, "⇥", false},
        {"shift tab", key(0xfe20, "\t", "\t", shift), true, "Shift+⇥", false},
        {"escape", key(0xff1b, "\x1b", "\x1b", none), true, "esc", false},
        {"keypad enter", key(0xff8d, "\r", "\r", none), true, "⌤", false},
        {"F5 is a combination", key(0xffc2, "", "", none), true, "F5", false},
        {"F12", key(0xffc9, "", "", none), true, "F12", false},
        {"home", key(0xff50, "", "", none), true, "↖", true},
        {"end", key(0xff57, "", "", none), true, "↘", true},
        {"page down", key(0xff56, "", "", none), true, "⇟", true},
        {"arrow", key(0xff51, "", "", none), true, "←", true},
        {"ctrl shift s in Linux order", key('S', "\x13", s, ctrl | shift), false, "Ctrl+Shift+S", false},
        {"all four in order", key('k', "\v", "k", super | shift | alt | ctrl), false,
         "Ctrl+Alt+Shift+Super+K", false},
        {"alt e", key('e', "e", "e", alt), false, "Alt+E", false},
        {"super alone shows nothing", key(0xffeb, "", "", super), false, std::nullopt, false},
        {"shift alone shows nothing", key(0xffe1, "", "", none), true, std::nullopt, false},
        {"held shortcut repeats nothing", key('z', "\x1a", "z", ctrl, true), false, std::nullopt, false},
        {"held letter keeps typing", key('a', "a", "a", none, true), true, "a", true},
        {"non-latin letter", key(0x6c1, "а", "а", none), true, "а", true},
        {"password: letter masked", key('a', "a", "a", none), true, "•", true, true},
        {"password: capital masked", key('A', "A", "a", shift), true, "•", true, true},
        {"password: digit masked", key('7', "7", "7", none), true, "•", true, true},
        {"password: space masked", key(0x20, " ", " ", none), true, "•", true, true},
        {"password: non-latin masked", key(0x6c1, "а", "а", none), true, "•", true, true},
        {"password: held letter masked", key('a', "a", "a", none, true), true, "•", true, true},
        {"password: chord names no key", key('c', "\x03", "c", ctrl), false, "Ctrl+•", false, true},
        {"password: alt chord names no key", key('e', "é", "e", alt), false, "Alt+•", false, true},
        {"password: backspace still named", key(0xff08, "\b", "\b", none), true, "⌫", true, true},
        {"password: return still named", key(0xff0d, "\r", "\r", none), true, "↩", false, true},
        {"password: arrow still named", key(0xff51, "", "", none), true, "←", true, true},
        {"password: shift alone shows nothing", key(0xffe1, "", "", none), true, std::nullopt, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KeystrokeNaming::Outcome outcome = KeystrokeNaming::describe(c.key, c.secret);
        EXPECT_EQ(outcome.plain, c.plain);
        ASSERT_EQ(outcome.entry.has_value(), c.text.has_value());
        if (!c.text)
            continue;
        EXPECT_EQ(outcome.entry->text, *c.text);
        EXPECT_EQ(outcome.entry->typed, c.typed);
    }
}

class KeystrokeHUDTest : public ::testing::Test
{
protected:
    void typeAll(const QString &text, double step = 0.1)
    {
        for (const QChar c : text) {
            now += step;
            hud.type(QString(c), true);
        }
    }

    double now = 100;
    OverlayCompositor compositor{QSize(800, 600), 2.0, QPointF()};
    KeystrokeHUD hud{compositor, QRectF(0, 0, 400, 300), 2.0, nullptr, [this] { return now; }};
};

TEST_F(KeystrokeHUDTest, TypedKeysGatherIntoRuns)
{
    typeAll(QStringLiteral("abc"));
    EXPECT_EQ(hud.text(), QStringLiteral("abc"));
    now += 1.5;
    hud.type(QStringLiteral("d"), true);
    EXPECT_EQ(hud.text(), QStringLiteral("d"));
    hud.type(QStringLiteral("Ctrl+S"), false);
    EXPECT_EQ(hud.text(), QStringLiteral("Ctrl+S"));
    now += 0.1;
    hud.type(QStringLiteral("x"), true);
    EXPECT_EQ(hud.text(), QStringLiteral("x")) << "a letter right after a combination starts a new run";
}

TEST_F(KeystrokeHUDTest, LongRunsKeepTheirLastCharactersAfterAnEllipsis)
{
    typeAll(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"));
    EXPECT_EQ(hud.text(), QStringLiteral("…hijklmnopqrstuvwxyz0123"));
    EXPECT_EQ(hud.text().toUcs4().size(), KeystrokeHUD::longestRun);
}

TEST_F(KeystrokeHUDTest, ShowingHandsThePillToTheMovieAndHidingTakesItBack)
{
    hud.type(QStringLiteral("q"), true);
    EXPECT_TRUE(hud.isVisible());
    const QImage pill = compositor.pill();
    ASSERT_FALSE(pill.isNull());
    EXPECT_EQ(pill.size(), KeystrokePill::size(QStringLiteral("q")) * 2) << "drawn at the display's scale";
    EXPECT_EQ(compositor.pillTime(), now);
    // Black at 82 % inside the capsule (left of the text), nothing outside it.
    EXPECT_NEAR(qAlpha(pill.pixel(20, pill.height() / 2)), 209, 2);
    EXPECT_EQ(qRed(pill.pixel(20, pill.height() / 2)), 0);
    EXPECT_EQ(qAlpha(pill.pixel(0, 0)), 0);

    hud.hideNow();
    EXPECT_FALSE(hud.isVisible());
    EXPECT_TRUE(compositor.pill().isNull());
    EXPECT_EQ(compositor.pillTime(), 0);
}

TEST_F(KeystrokeHUDTest, HidesASecondAfterTheLastKey)
{
    hud.type(QStringLiteral("q"), true);
    EXPECT_EVENTUALLY_TRUE(!hud.isVisible());
    EXPECT_FALSE(compositor.pill().isNull()) << "the movie's copy fades on its own clock";
}

// The panel's window is made, marked to be left out of the recording and shown cut to nothing when the
// recording starts, not on the first key; the movie has a key's pill by the time the panel shows it, never
// after; between keys the panel is cut away again, not hidden, and closing hides it.
TEST(KeystrokePanelTest, ShownCutAwayFromTheStartAndNeverAheadOfTheMovie)
{
    test::FakeWindowSystem windows;
    OverlayCompositor compositor{QSize(400, 300), 1.0, QPointF()};
    KeystrokeHUD hud{compositor, QRectF(0, 0, 400, 300), 1.0, &windows, [] { return 100.0; }};
    ASSERT_TRUE(hud.panel());
    const QWindow *window = hud.panel()->windowHandle();
    ASSERT_TRUE(window) << "no native window before the first key";
    EXPECT_GE(windows.count(QStringLiteral("omnipresent"), window), 1);
    EXPECT_TRUE(hud.panel()->isVisible());
    EXPECT_TRUE(hud.panel()->isCutAway()) << "nothing of it shows before a key";

    bool movieHadPill = false;
    QObject::connect(&hud, &KeystrokeHUD::visibleChanged, [&] {
        if (hud.isVisible())
            movieHadPill = !compositor.pill().isNull();
    });
    hud.type(QStringLiteral("q"), true);
    EXPECT_FALSE(hud.panel()->isCutAway());
    EXPECT_TRUE(movieHadPill) << "the movie's pill waited for the panel";

    hud.hideNow();
    EXPECT_TRUE(hud.panel()->isVisible());
    EXPECT_TRUE(hud.panel()->isCutAway());
    hud.close();
    EXPECT_FALSE(hud.panel()->isVisible());
}

} // namespace
} // namespace quillo
