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
        {"Wayland session without portals, Qt on XWayland", {{}, "wayland", true, "xcb"}, Backend::x11},
        {"Wayland session with portals, Qt on XWayland",
         {{}, "wayland", true, "xcb", true},
         Backend::wayland},
        {"Wayland session, Qt on Wayland", {{}, "wayland", true, "wayland", true}, Backend::wayland},
        {"Wayland session without portals, Qt on Wayland",
         {{}, "wayland", true, "wayland"},
         Backend::wayland},
        {"Wayland display without a session type", {{}, {}, true, "wayland", true}, Backend::wayland},
        {"forced wayland in an X11 session", {"wayland", "x11", false, "xcb"}, Backend::wayland},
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
        // Only X11 inside a Wayland session is the fallback that sees X clients alone.
        EXPECT_EQ(choice.xwaylandFallback, row.backend == Backend::x11 && row.session.waylandDisplay &&
                                               row.session.requested.isEmpty());
    }
}

// X11 under XWayland sees only X clients: it must not claim the window list, the pointer, the keys or the
// scrolling of the whole desktop.
TEST(PlatformFactoryTest, TheXWaylandFallbackReportsWhatItCannotDo)
{
    PlatformCapabilities all;
    all.windowList = all.excludeOwnWindows = all.placeOwnWindows = all.pointerPosition = true;
    all.globalKeyObservation = all.syntheticScroll = true;
    all.shortcuts = PlatformCapabilities::ShortcutBinding::grabbedDirectly;
    const PlatformCapabilities fallback = PlatformFactory::xwaylandCapabilities(all);
    EXPECT_FALSE(fallback.windowList);
    EXPECT_FALSE(fallback.excludeOwnWindows);
    EXPECT_FALSE(fallback.placeOwnWindows);
    EXPECT_FALSE(fallback.pointerPosition);
    EXPECT_FALSE(fallback.globalKeyObservation);
    EXPECT_FALSE(fallback.syntheticScroll);
    EXPECT_EQ(fallback.shortcuts, PlatformCapabilities::ShortcutBinding::unavailable);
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
