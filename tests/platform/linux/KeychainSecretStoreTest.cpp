// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyring backend against a real Secret Service (gnome-keyring in a private session, see
// scripts/secret-session.sh), and against a session without one.
#include "platform/linux/KeychainSecretStore.h"
#include "support/WaitUntil.h"

#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>

namespace quillo {
namespace {

template <typename T> T answer(QFuture<T> future)
{
    EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }, 30'000));
    return future.isFinished() ? future.result() : T{};
}

// The items the service holds for an account, counted by another client of the service.
int itemsFor(const QString &account)
{
    QProcess search;
    search.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), account,
                  QStringLiteral("server"), SecretStore::service.toString()});
    search.waitForFinished(30'000);
    const QByteArray out = search.readAllStandardOutput() + search.readAllStandardError();
    return int(out.count("\nlabel = ") + (out.startsWith("label = ") ? 1 : 0));
}

TEST(SecretStoreWithService, WritesReadsReplacesAndDeletes)
{
    KeychainSecretStore store;
    const QString account = SecretStore::s3SecretAccount.toString();

    const SecretStore::Read never = answer(store.read(QStringLiteral("never-written")));
    EXPECT_EQ(never.value, std::nullopt);
    EXPECT_TRUE(never.error.isEmpty()) << never.error.toStdString();

    EXPECT_EQ(answer(store.write(account, QStringLiteral("first"))), QString());
    EXPECT_EQ(answer(store.read(account)).value, u"first");
    EXPECT_EQ(answer(store.write(account, QStringLiteral("second ü"))), QString());
    EXPECT_EQ(answer(store.read(account)).value, u"second ü");
    EXPECT_EQ(itemsFor(account), 1);

    EXPECT_EQ(answer(store.write(account, QString())), QString());
    EXPECT_EQ(answer(store.read(account)).value, std::nullopt);
    EXPECT_EQ(itemsFor(account), 0);
    // Removing what is not there is no failure.
    EXPECT_EQ(answer(store.write(account, QString())), QString());
}

TEST(SecretStoreWithService, WritesToOneAccountLandInOrder)
{
    KeychainSecretStore store;
    const QString account = SecretStore::accountKeyAccount.toString();
    QList<QFuture<QString>> writes;
    for (const char *value : {"a", "b", "", "c", "d"})
        writes << store.write(account, QString::fromLatin1(value));
    for (const QFuture<QString> &write : writes)
        EXPECT_EQ(answer(write), QString());
    EXPECT_EQ(answer(store.read(account)).value, u"d");
    EXPECT_EQ(itemsFor(account), 1);
}

TEST(SecretStoreWithService, TheSecretNeverReachesTheLog)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged << message; });
    QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
    const QString canary = QStringLiteral("canary-logged-3b9e");
    {
        KeychainSecretStore store;
        const QString account = SecretStore::accountKeyAccount.toString();
        EXPECT_EQ(answer(store.write(account, canary)), QString());
        EXPECT_EQ(answer(store.read(account)).value, canary);
        EXPECT_EQ(answer(store.write(account, QString())), QString());
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(canary)) << line.toStdString();
}

TEST(SecretStoreWithService, BytesThatAreNotUtf8ReadAsNoSecret)
{
    const QString account = SecretStore::customHeadersAccount.toString();
    auto *raw = new QKeychain::WritePasswordJob(SecretStore::service.toString());
    raw->setKey(account);
    raw->setBinaryData(QByteArray("\xff\xfe\xc3", 3));
    bool written = false;
    QObject::connect(raw, &QKeychain::Job::finished,
                     [&written](QKeychain::Job *job) { written = job->error() == QKeychain::NoError; });
    raw->start();
    ASSERT_TRUE(test::waitUntil([&] { return written; }, 30'000));

    KeychainSecretStore store;
    EXPECT_EQ(answer(store.read(account)).value, std::nullopt);
}

TEST(SecretStoreWithoutService, AnswersAnErrorAndStoresNothingElsewhere)
{
    const QByteArray canary = "canary-secret-5d1e";
    KeychainSecretStore store;
    const QString error =
        answer(store.write(SecretStore::accountKeyAccount.toString(), QString::fromLatin1(canary)));
    // In words a person can act on, not the service's D-Bus complaint.
    EXPECT_EQ(error, u"no keyring is set up, or it refused");
    const SecretStore::Read read = answer(store.read(SecretStore::accountKeyAccount.toString()));
    EXPECT_EQ(read.value, std::nullopt);
    EXPECT_EQ(read.error, u"no keyring is set up, or it refused");

    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains(canary)) << file.fileName().toStdString();
        }
    }
}

} // namespace
} // namespace quillo
