// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PermissionBackend.h"
#include "platform/PlatformFacilities.h"

#include <gtest/gtest.h>

namespace quillo::test {

// What every session has whatever its backend: the desktop's services, and permissions that (with no
// broker in the session) are granted, with nothing to ask for or to open.
inline void expectSessionServices(const PlatformFacilities &platform)
{
    EXPECT_NE(platform.desktopSettings, nullptr);
    EXPECT_NE(platform.loginItem, nullptr);
    EXPECT_NE(platform.processes, nullptr);
    EXPECT_NE(platform.launcher, nullptr);
    EXPECT_NE(platform.sounds, nullptr);
    EXPECT_NE(platform.sharing, nullptr);
    EXPECT_NE(platform.audio, nullptr) << "the sound server is asked when recording starts";
    EXPECT_NE(platform.secrets, nullptr) << "one keyring for every service that keeps a secret";
    EXPECT_NE(platform.owner, nullptr) << "the record owns what the factory made";
    ASSERT_NE(platform.permissions, nullptr);
    for (const auto permission :
         {PermissionBackend::Permission::screenRecording, PermissionBackend::Permission::accessibility}) {
        EXPECT_TRUE(platform.permissions->isGranted(permission));
        EXPECT_EQ(platform.permissions->settingsPage(permission), std::nullopt);
    }
}

} // namespace quillo::test
