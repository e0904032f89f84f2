// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's accessibility switch while the accessible focus is watched, through the real AT-SPI bus of
// the private session bus this test runs in (its settings kept in memory): the switch is left as the watch
// found it, and typing into a program that shows nothing to the bus is masked like a password.
#include "platform/linux/AccessibilitySwitch.h"
#include "platform/linux/AtspiAccessibilityFocus.h"
#include "support/AccessibleFieldsProgram.h"
#include "support/WaitUntil.h"

#include <QHash>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quillo;
using quillo::test::AccessibleFieldsProgram;
using quillo::test::waitUntil;

// One for the program, as in Quillo: libatspi does not start again once shut down.
AtspiFocusWatcher &watcher()
{
    static AtspiFocusWatcher shared;
    return shared;
}

// The test program's window at x, its control first focused. Seen: it answers on the accessibility bus
// whatever the switch; else only when the switch was on as it started (as Qt, Chromium and Electron do).
class FieldsProgram : public AccessibleFieldsProgram
{
public:
    FieldsProgram(const QString &first, bool seen, int x)
        : AccessibleFieldsProgram(QStringLiteral(QUILLO_ACCESSIBLE_FIELDS), environment(seen), first,
                                  QStringLiteral("%1,200").arg(x))
    {
    }
    // A click on a control as under a window manager: the program's window takes the focus first.
    void click(const QString &name) const
    {
        const QPoint at = control(name).center();
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                           QString::number(processId()), QStringLiteral("."), QStringLiteral("windowfocus"),
                           QStringLiteral("--sync"), QStringLiteral("mousemove"), QString::number(at.x()),
                           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
};

TEST(AccessibilitySwitch, IsOnWhileWatchingAndAsFoundAfterwards)
{
    ASSERT_TRUE(AccessibilitySwitch::read().has_value()) << "no accessibility bus";
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "found on" : "found off");
        ASSERT_TRUE(AccessibilitySwitch::write(before));
        AtspiAccessibilityFocus focus(watcher());
        bool reported = false;
        QObject::connect(&focus, &AccessibilityFocus::focusChanged, &focus, [&] { reported = true; });
        ASSERT_TRUE(focus.start());
        ASSERT_TRUE(waitUntil([&] { return reported; }));
        EXPECT_EQ(AccessibilitySwitch::read(), true);
        focus.stop();
        EXPECT_TRUE(waitUntil([&] { return AccessibilitySwitch::read() == before; }))
            << "left " << (before ? "off" : "on");
    }
}

// Programs already running when the switch turns on stay out of sight; what is typed into them cannot be
// told from a password and is masked, as soon as one of them has the focus.
TEST(AccessibilitySwitch, FocusInAProgramOutOfSightCountsAsAPassword)
{
    ASSERT_TRUE(AccessibilitySwitch::write(false));
    FieldsProgram hidden(QStringLiteral("field"), false, 40);
    ASSERT_TRUE(hidden.shown());
    AtspiAccessibilityFocus focus(watcher());
    QList<bool> reports;
    QObject::connect(&focus, &AccessibilityFocus::focusChanged, &focus,
                     [&](bool password) { reports << password; });
    ASSERT_TRUE(focus.start());
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_TRUE(reports.first()) << "a plain field of a program out of sight was shown as typed";

    FieldsProgram seen(QStringLiteral("password"), true, 600);
    ASSERT_TRUE(seen.shown());
    const struct
    {
        const char *step;
        const FieldsProgram &program;
        const char *control;
        bool masked;
    } steps[] = {{"a plain field in sight", seen, "field", false},
                 {"back in the program out of sight", hidden, "field", true},
                 {"the password field in sight", seen, "password", true},
                 {"the plain field in sight again", seen, "field", false}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        reports.clear();
        step.program.click(QString::fromLatin1(step.control));
        ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty() && reports.last() == step.masked; }))
            << "reports: " << testing::PrintToString(std::vector<bool>(reports.begin(), reports.end()));
    }
    focus.stop();
    EXPECT_TRUE(waitUntil([&] { return AccessibilitySwitch::read() == false; }));
}

} // namespace
