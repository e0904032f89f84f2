// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible focus of another program through the real AT-SPI bus (started on the private session bus
// this test runs in): a Qt window's password field is told from a plain one as the user clicks between
// them, and typing into its text view moves the caret rightwards inside the view.
#include "platform/linux/AtspiAccessibilityFocus.h"
#include "platform/CaretRectangle.h"
#include "support/AccessibleFieldsProgram.h"
#include "support/WaitUntil.h"

#include <QHash>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace quillo;
using quillo::test::AccessibleFieldsProgram;
using quillo::test::waitUntil;

void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(5000);
}

void clickAt(QPoint point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// One for the program, as in Quillo: libatspi does not start again once shut down.
AtspiFocusWatcher &watcher()
{
    static AtspiFocusWatcher shared;
    return shared;
}

struct Observed
{
    QList<bool> focus;
    QList<QRectF> carets;
};

void observe(AccessibilityFocus &focus, Observed &observed)
{
    QObject::connect(&focus, &AccessibilityFocus::focusChanged, &focus,
                     [&](bool password) { observed.focus << password; });
    QObject::connect(&focus, &AccessibilityFocus::caretMoved, &focus,
                     [&](QRectF caret) { observed.carets << caret; });
}

TEST(AtspiAccessibilityFocus, TellsAPasswordFieldFromAPlainOneAsTheFocusMoves)
{
    AccessibleFieldsProgram fields(QStringLiteral(QUILLO_ACCESSIBLE_FIELDS),
                                   AccessibleFieldsProgram::environment(true), QStringLiteral("password"));
    ASSERT_TRUE(fields.shown());
    AtspiAccessibilityFocus focus(watcher());
    Observed observed;
    observe(focus, observed);
    // Focused before the watch began: found by the search at start. The program's controls reach the
    // accessibility registry a moment after its window is active, so a search may come too early; each start
    // searches again.
    const bool recognised = waitUntil([&] {
        observed.focus.clear();
        if (!focus.start() || !waitUntil([&] { return !observed.focus.isEmpty(); }, 2000))
            return false;
        return observed.focus.last();
    });
    EXPECT_TRUE(recognised) << "the password field focused at start was not recognised";

    const struct
    {
        const char *control;
        bool password;
    } steps[] = {{"field", false}, {"password", true}, {"notes", false}, {"password", true}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.control);
        observed.focus.clear();
        clickAt(fields.control(QString::fromLatin1(step.control)).center());
        // The watcher may re-check the focus while it moves; the report that counts is the one it settles on.
        EXPECT_TRUE(waitUntil([&] {
            return !observed.focus.isEmpty() && observed.focus.last() == step.password;
        })) << "reports: "
            << testing::PrintToString(std::vector<bool>(observed.focus.begin(), observed.focus.end()));
    }
    focus.stop();
    observed.focus.clear();
    clickAt(fields.control(QStringLiteral("field")).center());
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(observed.focus.isEmpty()) << "reports after stop";
}

TEST(AtspiAccessibilityFocus, FollowsTheCaretOfATextViewAsTheUserTypes)
{
    AccessibleFieldsProgram fields(QStringLiteral(QUILLO_ACCESSIBLE_FIELDS),
                                   AccessibleFieldsProgram::environment(true), QStringLiteral("notes"));
    ASSERT_TRUE(fields.shown());
    AtspiAccessibilityFocus focus(watcher());
    Observed observed;
    observe(focus, observed);
    ASSERT_TRUE(focus.start());
    const QRect notes = fields.control(QStringLiteral("notes"));
    clickAt(notes.center());
    ASSERT_TRUE(waitUntil([&] { return !observed.focus.isEmpty(); }));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("abc")});
    ASSERT_TRUE(waitUntil([&] { return observed.carets.size() >= 3; }));
    const QRectF first = observed.carets.first();
    ASSERT_TRUE(waitUntil([&] { return observed.carets.last().left() > first.left() + 10; }))
        << "the caret did not move right: " << observed.carets.last().left() << " from " << first.left();
    // Before any text the empty view may stand in for its caret; once typed into, the caret itself.
    for (const QRectF &caret : observed.carets)
        EXPECT_TRUE(QRectF(notes).contains(caret.center()));
    EXPECT_LT(observed.carets.last().height(), 60) << "the whole view instead of the caret";
}

TEST(AtspiAccessibilityFocus, DoesNotStartWithoutASessionBus)
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    AtspiAccessibilityFocus focus(watcher());
    EXPECT_FALSE(focus.start());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

// The caret from what a control gives: its character's box, the one before at the end of the text, or the
// control itself while it is small.
TEST(CaretRectangle, ChoosesTheCaretOrASmallControl)
{
    const QRectF none;
    const struct
    {
        const char *name;
        std::optional<QRectF> atCaret, beforeCaret, control;
        std::optional<QRectF> expected;
    } cases[] = {
        {"character at the caret", QRectF(100, 50, 9, 18), QRectF(91, 50, 9, 18), QRectF(0, 0, 300, 22),
         QRectF(100, 50, 9, 18)},
        {"end of the text: right of the last character", none, QRectF(91, 50, 9, 18), std::nullopt,
         QRectF(100, 50, 1, 18)},
        {"empty boxes: a 300 x 22 field stands in", none, std::nullopt, QRectF(40, 60, 300, 22),
         QRectF(40, 60, 300, 22)},
        {"a 1400-point-wide view gives none", std::nullopt, std::nullopt, QRectF(0, 0, 1400, 300),
         std::nullopt},
        {"a 600-point-tall view gives none", std::nullopt, std::nullopt, QRectF(0, 0, 300, 600),
         std::nullopt},
        {"an empty control gives none", std::nullopt, std::nullopt, QRectF(10, 10, 0, 22), std::nullopt},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaretRectangle::choose(c.atCaret, c.beforeCaret, c.control), c.expected);
    }
}

} // namespace
