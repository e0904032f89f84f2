// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlatformFactory.h"
#include "app/PlatformRecordChecks.h"
#include "platform/WindowSystem.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace quillo;

TEST(PlatformFactoryTest, TheSessionDecidesUnlessOverridden)
{
    using Backend = PlatformFactory::Backend;
    struct Row
    {
        const char *name;
        PlatformFactory::Session session;
        Backend backend;
    };
    const Row rows[] = {
        {"X11 session", {{}, "x11", false, "xcb"}, Backend::x11},
        {"no session type, Qt on xcb (ssh -X, startx)", {{}, {}, false, "xcb"}, Backend::x11},
        {"Wayland session, Qt on XWayland", {{}, "wayland", true, "xcb"}, Backend::x11},
        {"Wayland session, Qt on Wayland", {{}, "wayland", true, "wayland"}, Backend::none},
        {"Wayland display without a session type", {{}, {}, true, "wayland"}, Backend::none},
        {"Qt off screen", {{}, "x11", false, "offscreen"}, Backend::none},
        {"forced none in an X11 session", {"none", "x11", false, "xcb"}, Backend::none},
        {"forced x11 in a Wayland session", {"x11", "wayland", true, "wayland"}, Backend::x11},
        {"unknown override falls back to the session", {"quartz", "x11", false, "xcb"}, Backend::x11},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const PlatformFactory::Choice choice = PlatformFactory::choose(row.session);
        EXPECT_EQ(choice.backend, row.backend);
        EXPECT_FALSE(choice.reason.isEmpty());
    }
}

// Under the offscreen platform X11 cannot work even when asked for: the answer must say so rather than
// hand out a backend that fails on first use. The desktop's services are there all the same.
TEST(PlatformFactoryTest, WithoutABackendEverythingIsUnavailable)
{
    const QByteArray saved = qgetenv("QUILLO_PLATFORM");
    const auto restore = qScopeGuard([&] { qputenv("QUILLO_PLATFORM", saved); });
    for (const char *requested : {"none", "x11"}) {
        SCOPED_TRACE(requested);
        qputenv("QUILLO_PLATFORM", requested);
        const PlatformFacilities platform = PlatformFactory::create();
        EXPECT_EQ(platform.backend, PlatformFactory::Backend::none);
        EXPECT_FALSE(platform.capabilities.windowList);
        EXPECT_FALSE(platform.capabilities.excludeOwnWindows);
        EXPECT_FALSE(platform.capabilities.placeOwnWindows);
        EXPECT_FALSE(platform.capabilities.pointerPosition);
        EXPECT_EQ(platform.capabilities.shortcuts, PlatformCapabilities::ShortcutBinding::unavailable);
        EXPECT_EQ(platform.screenGrab, nullptr);
        EXPECT_EQ(platform.windowList, nullptr);
        EXPECT_EQ(platform.wallpaper, nullptr);
        EXPECT_EQ(platform.globalShortcuts, nullptr);
        // Qt alone places the windows: no compositor assumed, no flags of a window system's own.
        ASSERT_NE(platform.windowSystem, nullptr);
        EXPECT_FALSE(platform.windowSystem->compositorActive());
        EXPECT_EQ(platform.windowSystem->coverFlags(), Qt::WindowFlags());
        EXPECT_EQ(platform.windowSystem->panelFlags(WindowSystem::Panel::aboveCover), Qt::WindowFlags());
        EXPECT_EQ(platform.keyMonitor, nullptr);
        EXPECT_EQ(platform.scrollPoster, nullptr);
        EXPECT_EQ(platform.frameStreams, nullptr);
        test::expectSessionServices(platform);
    }
}
