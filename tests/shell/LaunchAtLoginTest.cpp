// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AutostartEntry.h"
#include "shell/LoginItem.h"
#include "support/HostileFile.h"
#include "support/ShellDoubles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

using Status = LoginItemBackend::Status;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(AutostartEntryTest, StatusOfTheFileAsTheDesktopLeftIt)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> file;
        Status expected;
    };
    const Case cases[] = {
        {"no file", std::nullopt, Status::notRegistered},
        {"our entry", AutostartEntry::entryText(QStringLiteral("/usr/bin/quillo")), Status::enabled},
        // Line breaks in the program's path must not add keys of their own.
        {"line breaks in the path stay in the Exec value",
         AutostartEntry::entryText(QStringLiteral("/opt/q\nHidden=true\nExec=/tmp/other\r\nHidden=true")),
         Status::enabled},
        {"hidden by the session settings",
         AutostartEntry::entryText(QStringLiteral("/usr/bin/quillo")) + "Hidden=true\n",
         Status::notRegistered},
        {"switched off in GNOME", "[Desktop Entry]\nExec=quillo\nX-GNOME-Autostart-enabled=false\n",
         Status::notRegistered},
        {"Hidden in another group does not count", "[Desktop Entry]\nExec=quillo\n[Extra]\nHidden=true\n",
         Status::enabled},
        {"no Exec line", "[Desktop Entry]\nType=Application\n", Status::notFound},
        {"not a desktop entry", "garbage", Status::notFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        AutostartEntry entry(dir.path(), QStringLiteral("/usr/bin/quillo"));
        if (c.file)
            writeFile(entry.filePath(), *c.file);
        EXPECT_EQ(entry.status(), c.expected);
    }
}

// Read at start on the interface thread: what is no plain, bounded file there is never waited on.
TEST(AutostartEntryTest, AnEntryThatIsNoPlainBoundedFileIsNotWaitedOn)
{
    for (const test::HostileFile::Kind kind : test::HostileFile::all) {
        SCOPED_TRACE(test::HostileFile::name(kind));
        QTemporaryDir dir;
        AutostartEntry entry(dir.path(), QStringLiteral("/usr/bin/quillo"));
        const test::HostileFile hostile(kind, entry.filePath(),
                                        AutostartEntry::entryText(QStringLiteral("/usr/bin/quillo")));
        EXPECT_EQ(entry.status(),
                  kind == test::HostileFile::Kind::missing ? Status::notRegistered : Status::notFound);
        EXPECT_FALSE(hostile.waitedOn());
    }
}

TEST(AutostartEntryTest, RegisterCreatesTheFolderAndUnregisterRemovesTheEntry)
{
    QTemporaryDir dir;
    AutostartEntry entry(dir.filePath(QStringLiteral("config/autostart")),
                         QStringLiteral("/opt/quillo/bin/quillo"));
    QString error;
    ASSERT_TRUE(entry.registerItem(&error)) << error.toStdString();
    EXPECT_EQ(entry.status(), Status::enabled);
    EXPECT_TRUE(QFile(entry.filePath()).open(QIODevice::ReadOnly));

    // A hidden entry is replaced by an enabled one.
    writeFile(entry.filePath(), AutostartEntry::entryText(QStringLiteral("/x")) + "Hidden=true\n");
    ASSERT_TRUE(entry.registerItem(&error));
    EXPECT_EQ(entry.status(), Status::enabled);

    ASSERT_TRUE(entry.unregisterItem(&error));
    EXPECT_EQ(entry.status(), Status::notRegistered);
    EXPECT_TRUE(entry.unregisterItem(&error)); // already gone is fine
}

TEST(AutostartEntryTest, ExecArgumentQuotesWhatTheShellOrTheFieldCodesWouldRead)
{
    struct Case
    {
        QString program;
        QString exec;
    };
    const Case cases[] = {
        {QStringLiteral("/usr/bin/quillo"), QStringLiteral("\"/usr/bin/quillo\"")},
        {QStringLiteral("/opt/My Apps/quillo"), QStringLiteral("\"/opt/My Apps/quillo\"")},
        {QStringLiteral("/a$HOME/q"), QStringLiteral("\"/a\\\\$HOME/q\"")},
        {QStringLiteral("/a\"b`c"), QStringLiteral("\"/a\\\\\"b\\\\`c\"")},
        {QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        {QStringLiteral("/100%/q"), QStringLiteral("\"/100%%/q\"")},
        {QStringLiteral("/a\nb\r\tc"), QStringLiteral("\"/a\\nb\\r\\tc\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        EXPECT_EQ(AutostartEntry::execArgument(c.program), c.exec);
        // Whatever the path holds, the entry keeps its own lines and no others.
        EXPECT_EQ(AutostartEntry::entryText(c.program).count('\n'),
                  AutostartEntry::entryText(QStringLiteral("/q")).count('\n'));
    }
}

TEST(LoginItemTest, ChangesOnlyWhatDiffersFromTheSystem)
{
    struct Case
    {
        const char *name;
        Status status;
        bool wanted;
        int changes;
        Status after;
    };
    const Case cases[] = {
        {"on while enabled", Status::enabled, true, 0, Status::enabled},
        {"on while awaiting approval", Status::requiresApproval, true, 1, Status::enabled},
        {"on while absent", Status::notRegistered, true, 1, Status::enabled},
        {"off while awaiting approval", Status::requiresApproval, false, 0, Status::requiresApproval},
        {"off while enabled", Status::enabled, false, 1, Status::notRegistered},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLoginItemBackend backend;
        backend.current = c.status;
        LoginItem::update(backend, c.wanted);
        EXPECT_EQ(backend.changes, c.changes);
        EXPECT_EQ(backend.current, c.after);
    }
}

TEST(LoginItemTest, RefusalIsLoggedAndNothingElseHappens)
{
    FakeLoginItemBackend backend;
    backend.refuse = true;
    LoginItem::update(backend, true);
    EXPECT_EQ(backend.changes, 1);
    EXPECT_EQ(backend.current, Status::notRegistered);
}

} // namespace
