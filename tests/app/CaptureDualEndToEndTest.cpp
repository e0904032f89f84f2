// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Fullscreen captures on two monitors (L 1920x1080 primary, R 1280x720 to its right).
#include "app/EndToEndSession.h"

namespace {

using namespace quillo::test;
using CaptureDualEndToEndTest = EndToEndTest;

TEST_F(CaptureDualEndToEndTest, AllScreensOneFileEach)
{
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("fullscreenMode"), QStringLiteral("All screens, one file each"));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    const QStringList files = waitForExports(2);
    ASSERT_EQ(files.size(), 2);
    QList<QSize> sizes;
    for (const QString &name : files)
        sizes << exportedImage(name).size();
    EXPECT_TRUE(sizes.contains(QSize(1920, 1080)));
    EXPECT_TRUE(sizes.contains(QSize(1280, 720)));
}

} // namespace
