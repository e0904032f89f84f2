// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktopLauncher.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// The program lies in a folder whose name a shell would run if it were spliced into the script; started
// from the folder the splice would write into, the new instance must run the program and nothing else, and
// only after its second of delay.
TEST(LinuxDesktopLauncherTest, StartsTheProgramASecondLaterAsDataNotScript)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    const QString folder = QStringLiteral("a b$(touch spliced)'\"; touch spliced2 #");
    ASSERT_TRUE(dir.mkdir(folder));
    const QString program = dir.filePath(folder + QStringLiteral("/quillo"));
    const QString marker = dir.filePath(QStringLiteral("started"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
    script.close();
    ASSERT_TRUE(
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    const QString before = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    QElapsedTimer clock;
    clock.start();
    LinuxDesktopLauncher launcher(program);
    ASSERT_TRUE(launcher.startNewInstance());
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(marker); })) << "the program never ran";
    EXPECT_GE(clock.elapsed(), 900) << "the new instance must wait for this one to quit";
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, QStringList{QStringLiteral("started")}) << "the path was run as shell text";
}

} // namespace
