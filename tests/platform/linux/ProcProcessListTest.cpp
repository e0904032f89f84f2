// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ProcProcessList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ProcProcessListTest, ReadsTheNamesOfNumericEntries)
{
    QTemporaryDir proc;
    const QDir root(proc.path());
    for (const char *entry : {"1", "42", "7", "self", "sys"})
        ASSERT_TRUE(root.mkdir(QLatin1String(entry)));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("1/comm")), "systemd\n"));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("42/comm")), "shotgrabber\n"));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("self/comm")), "ignored\n"));
    // "7" ended between listing and reading: no comm file.
    QStringList names = ProcProcessList(proc.path()).names();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("shotgrabber"), QStringLiteral("systemd")}));
}

TEST(ProcProcessListTest, TheRealListHoldsThisProgram)
{
    const QStringList names = ProcProcessList().names();
    QFile self(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    EXPECT_TRUE(names.contains(QString::fromUtf8(self.readAll()).trimmed()));
}

} // namespace
