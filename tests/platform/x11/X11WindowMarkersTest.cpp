// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11WindowMarkers.h"
#include "core/WindowRole.h"
#include "support/TestWindows.h"

#include <QWidget>

namespace quillo::test {
namespace {

// Another program (the end-to-end tests) reads what our windows state about themselves from the server.
class X11WindowMarkersTest : public ::testing::Test
{
protected:
    std::optional<QByteArray> role(const QWidget &window)
    {
        return m_reader.property(xcb_window_t(window.winId()), X11WindowMarkers::roleAtomName);
    }
    std::optional<quint32> inputHeld(const QWidget &window)
    {
        return m_reader.cardinal(xcb_window_t(window.winId()), X11WindowMarkers::inputHeldAtomName);
    }

    X11WindowMarkers m_markers;
    TestWindows m_reader;
};

TEST_F(X11WindowMarkersTest, RolesStatedBeforeOrAfterTheWindowExistsArePublished)
{
    QWidget before;
    before.setProperty(windowRoleProperty, int(WindowRole::overlay));
    before.show();
    QWidget after;
    after.show();
    QWidget unmarked;
    unmarked.show();
    ASSERT_EVENTUALLY_EQ(role(before), std::optional<QByteArray>("overlay"));
    EXPECT_EVENTUALLY_EQ(role(unmarked), std::optional<QByteArray>("other"))
        << "every window of ours has one";

    after.setProperty(windowRoleProperty, int(WindowRole::editor));
    EXPECT_EVENTUALLY_EQ(role(after), std::optional<QByteArray>("editor"));
    after.setProperty(windowRoleProperty, int(WindowRole::hud));
    EXPECT_EVENTUALLY_EQ(role(after), std::optional<QByteArray>("hud")) << "a new role replaces the old";
}

TEST_F(X11WindowMarkersTest, InputHeldFollowsTheWindowsStatement)
{
    QWidget overlay;
    overlay.show();
    ASSERT_EVENTUALLY_EQ(role(overlay), std::optional<QByteArray>("other"));
    EXPECT_EQ(inputHeld(overlay), std::nullopt) << "nothing stated, nothing published";

    overlay.setProperty(inputHeldProperty, true);
    EXPECT_EVENTUALLY_EQ(inputHeld(overlay), std::optional<quint32>(1));
    overlay.setProperty(inputHeldProperty, false);
    EXPECT_EVENTUALLY_EQ(inputHeld(overlay), std::optional<quint32>(0));
}

} // namespace
} // namespace quillo::test
