// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11WindowSystem.h"
#include "support/GrabbingClient.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::GrabbingClient;
using Grant = WindowSystem::InputGrant;

struct Answer
{
    std::optional<Grant> grant;
    qint64 afterMs = -1;
};

TEST(X11WindowSystemTest, InputHeldElsewhereIsAskedForAgainUntilItIsFreeOrTheTriesRunOut)
{
    ASSERT_TRUE(X11WindowSystem::isAvailable()) << "run under an X server with QT_QPA_PLATFORM=xcb";
    const struct
    {
        const char *name;
        bool pointerHeld;                // the other program holds the pointer, not the keyboard
        std::optional<int> letGoAfterMs; // none: the other program keeps it
        bool releaseFirst;               // we give up before the answer
        std::optional<Grant> grant;
    } cases[] = {
        {"keyboard free after a while: held once it is", false, 150, false, Grant::held},
        {"keyboard never free: refused once the tries run out", false, std::nullopt, false,
         Grant::keyboardRefused},
        {"pointer never free: refused, and the keyboard taken meanwhile given back", true, std::nullopt,
         false, Grant::pointerRefused},
        {"released while still asking: no answer", false, 150, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWindow window;
        window.setGeometry(50, 50, 200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        GrabbingClient other;
        ASSERT_TRUE(c.pointerHeld ? other.grabPointer() : other.grabKeyboard());
        if (c.letGoAfterMs)
            QTimer::singleShot(*c.letGoAfterMs, &window, [&other] { other.letGo(); });

        X11WindowSystem system;
        Answer answer;
        QElapsedTimer clock;
        clock.start();
        system.takeInput(window, false, [&](Grant grant) {
            answer.grant = grant;
            answer.afterMs = clock.elapsed();
        });
        EXPECT_FALSE(answer.grant) << "the first try is refused";
        if (c.releaseFirst)
            system.releaseInput(window);
        const int budget = X11WindowSystem::retryMs * X11WindowSystem::tries + 2000;
        if (c.grant) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return answer.grant.has_value(); }, budget));
            EXPECT_EQ(answer.grant, c.grant);
            if (*c.grant == Grant::held)
                EXPECT_GE(answer.afterMs, *c.letGoAfterMs) << "held only once the other program let go";
            else
                EXPECT_GE(answer.afterMs, X11WindowSystem::retryMs * (X11WindowSystem::tries - 1));
            if (c.pointerHeld) {
                // What a refusal leaves: the keyboard is free for a third program.
                GrabbingClient third;
                EXPECT_TRUE(third.grabKeyboard()) << "the keyboard was given back";
            }
        } else {
            QTest::qWait(*c.letGoAfterMs + 4 * X11WindowSystem::retryMs);
            EXPECT_FALSE(answer.grant) << "a released window is not asked for again";
        }
        system.releaseInput(window);
        other.letGo();
    }
}

// Another program presses or lets go of a key, as the user's hand would: xdotool, with an argument list.
bool xdotoolKey(const char *action, const char *key)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QString::fromLatin1(action), QString::fromLatin1(key)});
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

TEST(X11WindowSystemTest, ModifiersHeldAreReadFromTheServerWithNoWindowOfOursFocused)
{
    ASSERT_TRUE(X11WindowSystem::isAvailable()) << "run under an X server with QT_QPA_PLATFORM=xcb";
    const X11WindowSystem system;
    EXPECT_FALSE(system.keyboardModifiers().testFlag(Qt::AltModifier));
    ASSERT_TRUE(xdotoolKey("keydown", "alt"));
    const bool seen =
        QTest::qWaitFor([&] { return system.keyboardModifiers().testFlag(Qt::AltModifier); }, 5000);
    ASSERT_TRUE(xdotoolKey("keyup", "alt"));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !system.keyboardModifiers().testFlag(Qt::AltModifier); }, 5000));
}

} // namespace
} // namespace quillo
