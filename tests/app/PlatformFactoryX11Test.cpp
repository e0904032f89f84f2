// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlatformFactory.h"
#include "app/PlatformRecordChecks.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace quillo;

// On an X server the record carries the X11 backends, what they can do, and the same session services as
// a session without a backend.
TEST(PlatformFactoryX11Test, TheX11RecordHasTheBackendsAndTheSessionServices)
{
    const QByteArray saved = qgetenv("QUILLO_PLATFORM");
    const auto restore = qScopeGuard([&] { qputenv("QUILLO_PLATFORM", saved); });
    qputenv("QUILLO_PLATFORM", "x11");
    const PlatformFacilities platform = PlatformFactory::create();
    ASSERT_EQ(platform.backend, PlatformFactory::Backend::x11);
    EXPECT_NE(platform.screenGrab, nullptr);
    EXPECT_NE(platform.frameStreams, nullptr);
    EXPECT_NE(platform.windowList, nullptr);
    EXPECT_NE(platform.wallpaper, nullptr);
    EXPECT_NE(platform.windowSystem, nullptr);
    EXPECT_EQ(platform.capabilities.globalKeyObservation, platform.keyMonitor != nullptr);
    EXPECT_EQ(platform.capabilities.syntheticScroll, platform.scrollPoster != nullptr);
    EXPECT_EQ(platform.capabilities.shortcuts == PlatformCapabilities::ShortcutBinding::unavailable,
              platform.globalShortcuts == nullptr);
    test::expectSessionServices(platform);
}
