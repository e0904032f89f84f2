// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace quillo;

namespace {

TEST(SingleInstanceTest, MessageRoundTripAndMalformedMessages)
{
    const QStringList files = {QStringLiteral("/home/u/a b.png"), QStringLiteral("/home/u/line\nbreak.png")};
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(files)), files);
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode({})), QStringList());
    EXPECT_TRUE(SingleInstance::encode(files).endsWith('\n'));
    EXPECT_EQ(SingleInstance::encode(files).count('\n'), 1); // one line whatever the paths hold
    for (const char *bad :
         {"", "[]", "{\"open\":\"x\"}", "{\"open\":[1]}", "{\"open\":[\"\"]}", "not json",
          "{\"open\":[\"a.png\"]}", "{\"open\":[\"/a.png\",\"../b.png\"]}", "{\"open\":[\"~/c.png\"]}"})
        EXPECT_FALSE(SingleInstance::decode(bad).has_value()) << bad;
}

TEST(SingleInstanceTest, SecondStartHandsItsFilesToTheFirst)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    EXPECT_EQ(QFileInfo(first.socketPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    QSignalSpy activated(&first, &SingleInstance::activated);

    // The second start blocks until the first answers, so it runs on a thread of its own.
    std::atomic<int> role = -1;
    QThread *second = QThread::create([&dir, &role] {
        SingleInstance later(dir.path());
        role = int(later.start({QStringLiteral("/tmp/one.png")}));
    });
    second->start();
    ASSERT_TRUE(activated.wait(10000));
    ASSERT_TRUE(second->wait(10000));
    delete second;
    EXPECT_EQ(role, int(SingleInstance::Role::handedOver));
    EXPECT_EQ(activated.first().first().toStringList(), QStringList{QStringLiteral("/tmp/one.png")});

    first.stop();
    EXPECT_FALSE(QFile::exists(first.socketPath()));
}

} // namespace
