// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the Debian package installs it (unpacked by scripts/check-package.sh, so a file left out
// of the package fails here), run in a private home under the test's X session.
#include "app/EndToEndSession.h"

namespace {

using namespace quillo::test;
using PackageEndToEndTest = EndToEndTest;

TEST_F(PackageEndToEndTest, ThePackagedProgramTellsItsVersion)
{
    QProcess process;
    process.start(QStringLiteral(QUILLO_BINARY), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("Quillo " QUILLO_VERSION));
}

TEST_F(PackageEndToEndTest, ThePackagedProgramCapturesTheScreenToAFile)
{
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3366cc")});
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    EXPECT_EQ(image.size(), QSize(1920, 1080));
    EXPECT_EQ(image.pixel(20, 600), 0xff3366ccu);
}

} // namespace
