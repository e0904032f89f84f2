// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11WindowSystem.h"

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

// Another program on the same server that holds the keyboard until told to let go.
class OtherClient
{
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect) {}

    bool grabKeyboard()
    {
        xcb_connection_t *c = m_connection.get();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
            xcb_grab_keyboard_reply(
                c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr),
            &std::free);
        return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    }
    void letGo()
    {
        xcb_ungrab_keyboard(m_connection.get(), XCB_CURRENT_TIME);
        xcb_flush(m_connection.get());
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
};

struct Answer
{
    std::optional<bool> held;
    qint64 afterMs = -1;
};

TEST(X11WindowSystemTest, InputHeldElsewhereIsAskedForAgainUntilItIsFreeOrTheTriesRunOut)
{
    ASSERT_TRUE(X11WindowSystem::isAvailable()) << "run under an X server with QT_QPA_PLATFORM=xcb";
    const struct
    {
        const char *name;
        std::optional<int> letGoAfterMs; // none: the other program keeps the keyboard
        bool releaseFirst;               // we give up before the answer
        std::optional<bool> held;
    } cases[] = {
        {"free after a while: held once it is", 150, false, true},
        {"never free: refused once the tries run out", std::nullopt, false, false},
        {"released while still asking: no answer", 150, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWindow window;
        window.setGeometry(50, 50, 200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        OtherClient other;
        ASSERT_TRUE(other.grabKeyboard());
        if (c.letGoAfterMs)
            QTimer::singleShot(*c.letGoAfterMs, &window, [&other] { other.letGo(); });

        X11WindowSystem system;
        Answer answer;
        QElapsedTimer clock;
        clock.start();
        system.takeInput(window, false, [&](bool held) {
            answer.held = held;
            answer.afterMs = clock.elapsed();
        });
        EXPECT_FALSE(answer.held) << "the first try is refused";
        if (c.releaseFirst)
            system.releaseInput(window);
        const int budget = X11WindowSystem::retryMs * X11WindowSystem::tries + 2000;
        if (c.held) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return answer.held.has_value(); }, budget));
            EXPECT_EQ(answer.held, c.held);
            if (*c.held)
                EXPECT_GE(answer.afterMs, *c.letGoAfterMs) << "held only once the other program let go";
            else
                EXPECT_GE(answer.afterMs, X11WindowSystem::retryMs * (X11WindowSystem::tries - 1));
        } else {
            QTest::qWait(*c.letGoAfterMs + 4 * X11WindowSystem::retryMs);
            EXPECT_FALSE(answer.held) << "a released window is not asked for again";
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
