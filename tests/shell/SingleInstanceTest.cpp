// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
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

// The message is written without Qt (the launcher links none) and read with Qt's JSON reader: every
// character a path or a token may hold comes through, spelled as Qt's own writer spells it.
TEST(SingleInstanceTest, MessagesAreSpelledAsQtsJsonWriterSpellsThem)
{
    QString controls;
    for (char16_t c = 1; c < 0x20; ++c)
        controls += QChar(c);
    const QStringList files = {
        QStringLiteral("/a \"quoted\" \\ back/slash.png"), QStringLiteral("/c/") + controls,
        QStringLiteral("/del\x7f/été/日本/\U0001F600.png"), QStringLiteral("/ /\u2028")};
    const QByteArray message = SingleInstance::encode(files);
    EXPECT_EQ(message, QJsonDocument(QJsonObject{{QStringLiteral("open"), QJsonArray::fromStringList(files)}})
                               .toJson(QJsonDocument::Compact) +
                           '\n');
    EXPECT_EQ(SingleInstance::decode(message), files);
    for (const QByteArray &token : {QByteArray(R"(a"b\c/d<e>&{}[]:,)"), QByteArray("~!@#$%^*()_+`'")}) {
        SCOPED_TRACE(token.constData());
        const RemoteCommand command{QStringLiteral("area"), token};
        EXPECT_EQ(SingleInstance::decodeCommand(SingleInstance::encodeCommand(command)), command);
    }
}

TEST(SingleInstanceTest, CommandMessagesTakeOnlyAWordOfTheTableAndAShortPrintableToken)
{
    for (const QString &word : RemoteCommand::words()) {
        for (const QByteArray &token : {QByteArray(), QByteArray("sway/1234_abc-DEF.9")}) {
            const RemoteCommand command{word, token};
            const QByteArray message = SingleInstance::encodeCommand(command);
            EXPECT_TRUE(message.endsWith('\n'));
            EXPECT_EQ(SingleInstance::decodeCommand(message), command) << message.constData();
            EXPECT_FALSE(SingleInstance::decode(message).has_value()); // never taken for files
        }
    }
    const QByteArray longest = QByteArray(RemoteCommand::maxTokenLength, 'x');
    EXPECT_TRUE(SingleInstance::decodeCommand(R"({"capture":"area","token":")" + longest + R"("})"));
    const QByteArray bad[] = {
        R"({"capture":"Area"})",
        R"({"capture":""})",
        R"({"capture":"area","capture":"text"})",
        R"({"capture":["area"]})",
        R"({"capture":"area","open":[]})",
        R"({"capture":"area","token":7})",
        R"({"capture":"area","token":"has space"})",
        R"({"capture":"area","token":"line
break"})",
        R"({"capture":"area","token":"été"})",
        R"({"capture":"area","token":"")" + longest + R"(x"})",
        R"({"token":"abc"})",
        R"({"capture":"area")",
        "area",
        "",
        QByteArray(2 << 20, '{'),
    };
    for (const QByteArray &message : bad)
        EXPECT_FALSE(SingleInstance::decodeCommand(message).has_value()) << message.left(80).constData();
}

TEST(SingleInstanceTest, ACommandReachesTheRunningInstanceAndMalformedInputIsRefused)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy commands(&first, &SingleInstance::commandReceived);
    QSignalSpy activated(&first, &SingleInstance::activated);

    std::atomic<int> role = -1;
    QThread *second = QThread::create([&dir, &role] {
        SingleInstance later(dir.path());
        role = int(later.startCommand(RemoteCommand{QStringLiteral("fullscreen"), "token-1"}));
    });
    second->start();
    ASSERT_TRUE(commands.wait(10000));
    ASSERT_TRUE(second->wait(10000));
    delete second;
    EXPECT_EQ(role, int(SingleInstance::Role::handedOver));
    EXPECT_EQ(commands.first().first().value<RemoteCommand>(),
              (RemoteCommand{QStringLiteral("fullscreen"), "token-1"}));

    // A peer that sends a word outside the table gets no answer and passes nothing on.
    QLocalSocket peer;
    peer.connectToServer(first.socketPath());
    ASSERT_TRUE(peer.waitForConnected(5000));
    peer.write(R"({"capture":"rm -rf"})"
               "\n");
    ASSERT_TRUE(test::waitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(peer.readAll().isEmpty());
    EXPECT_EQ(commands.size(), 1);
    EXPECT_TRUE(activated.isEmpty());
}

// A command the running instance cannot carry out comes back with its reason instead of being dropped
// quietly; one it can carry out comes back without one.
TEST(SingleInstanceTest, TheLaterStartLearnsWhyTheRunningInstanceRefusedItsCommand)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    first.setCommandCheck([](const RemoteCommand &command) {
        return command.word == QLatin1String("window") ? QStringLiteral("Capture Window isn't available:\nno "
                                                                        "window list.")
                                                       : QString();
    });
    QSignalSpy commands(&first, &SingleInstance::commandReceived);
    const struct
    {
        const char *word;
        QString refusal;
        int received;
    } rows[] = {
        {"window", QStringLiteral("Capture Window isn't available: no window list."), 0},
        {"fullscreen", QString(), 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.word);
        std::atomic<int> role = -1;
        QString refusal;
        QThread *second = QThread::create([&dir, &role, &refusal, word = QString::fromLatin1(row.word)] {
            SingleInstance later(dir.path());
            role = int(later.startCommand(RemoteCommand{word, {}}));
            refusal = later.refusal();
        });
        second->start();
        ASSERT_TRUE(test::waitUntil([&] { return second->isFinished(); }));
        delete second;
        EXPECT_EQ(role, int(SingleInstance::Role::handedOver));
        EXPECT_EQ(refusal, row.refusal);
        QCoreApplication::processEvents();
        EXPECT_EQ(commands.size(), row.received);
    }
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
