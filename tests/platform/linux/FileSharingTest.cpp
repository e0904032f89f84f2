// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxFileSharing.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

// Runs under its own session bus (dbus-run-session), where the test itself plays the file manager.

namespace {

class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

// A name a shell would split and run: it must reach the other program as one argument.
const QString awkwardPath = QStringLiteral("/tmp/My Shots/a; rm -rf ~ $(x).png");

TEST(LinuxFileSharing, ShowsTheFileInTheFileManagerOverDBus)
{
    QDBusConnection managerSide =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-file-manager"));
    ASSERT_TRUE(managerSide.isConnected()) << "needs a session bus (dbus-run-session)";
    FakeFileManager manager;
    ASSERT_TRUE(managerSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                           QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(managerSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    quillo::LinuxFileSharing sharing([](const QString &, const QStringList &) { return true; });
    EXPECT_TRUE(sharing.showInFiles(awkwardPath));
    ASSERT_EVENTUALLY_EQ(manager.shown.size(), 1);
    ASSERT_EQ(manager.shown.first().size(), 1);
    EXPECT_EQ(QUrl(manager.shown.first().first()).toLocalFile(), awkwardPath);
}

TEST(LinuxFileSharing, MailsTheFileWithAnArgumentList)
{
    QString program;
    QStringList arguments;
    quillo::LinuxFileSharing sharing([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        return true;
    });
    EXPECT_TRUE(sharing.email(awkwardPath));
    EXPECT_EQ(program, QStringLiteral("xdg-email"));
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("--attach"), awkwardPath}));

    quillo::LinuxFileSharing missing([](const QString &, const QStringList &) { return false; });
    EXPECT_FALSE(missing.email(awkwardPath)) << "a mail client that cannot start is reported";
}

} // namespace

#include "FileSharingTest.moc"
