// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's Qt-free end of the hand-over against the running instance's real end (SingleInstance).
#include "base/HandOverClient.h"
#include "base/HandOverMessage.h"
#include "base/LaunchLine.h"
#include "shell/SingleInstance.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>

using namespace quillo;

namespace {

constexpr uid_t nobody = 65534;

// The client blocks until the instance answers, and the instance answers from this thread's event loop.
std::optional<std::string> sendWhileServing(const QString &folder, const std::string &message)
{
    std::future<std::optional<std::string>> answer =
        std::async(std::launch::async, [folder = QFile::encodeName(folder).toStdString(), message] {
            return HandOverClient::send(folder, message);
        });
    EXPECT_TRUE(test::waitUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return answer.get();
}

std::string launchMessage(const std::vector<std::string> &arguments)
{
    std::vector<std::string> line{"quillo"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return LaunchLine::parse(line, "token-1").handOverMessage();
}

class HandOverClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_instance.setCommandCheck([](const RemoteCommand &command) {
            return command.word == QLatin1String("window") ? QStringLiteral("Capture Window isn't available.")
                                                           : QString();
        });
        ASSERT_EQ(m_instance.start({}), SingleInstance::Role::primary);
    }

    QTemporaryDir m_dir;
    SingleInstance m_instance{m_dir.path()};
    QSignalSpy m_commands{&m_instance, &SingleInstance::commandReceived};
    QSignalSpy m_files{&m_instance, &SingleInstance::activated};
};

TEST_F(HandOverClientTest, TheInstanceTakesARequestOrSaysWhyNot)
{
    const struct
    {
        const char *name;
        std::vector<std::string> arguments;
        std::optional<std::string> answer;
        qsizetype commands;
        qsizetype files;
    } rows[] = {
        {"taken", {"--capture", "fullscreen"}, "", 1, 0},
        {"refused with its reason", {"--capture", "window"}, "Capture Window isn't available.", 1, 0},
        {"a flag", {"--history"}, "", 2, 0},
        {"files", {"/x/\"quoted\" \\ name\n.png", "/x/été.png"}, "", 2, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sendWhileServing(m_dir.path(), launchMessage(row.arguments)), row.answer);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_commands.size(), row.commands);
        EXPECT_EQ(m_files.size(), row.files);
    }
    ASSERT_EQ(m_commands.size(), 2);
    EXPECT_EQ(m_commands.at(0).first().value<RemoteCommand>(),
              (RemoteCommand{QStringLiteral("fullscreen"), "token-1"}));
    EXPECT_EQ(m_files.at(0).first().toStringList(),
              (QStringList{QStringLiteral("/x/\"quoted\" \\ name\n.png"), QStringLiteral("/x/été.png")}));
}

// A message longer than a socket's buffer goes out whole; one longer than the instance reads is dropped,
// and the start learns that nobody took it (no SIGPIPE ends it).
TEST_F(HandOverClientTest, LongMessages)
{
    const std::vector<std::string> many(6000,
                                        "/home/user/Pictures/a picture with a long name, one of many.png");
    EXPECT_EQ(sendWhileServing(m_dir.path(), HandOverMessage::files(many)), std::string());
    QCoreApplication::processEvents();
    ASSERT_EQ(m_files.size(), 1);
    EXPECT_EQ(m_files.first().first().toStringList().size(), 6000);

    const std::string tooLong =
        HandOverMessage::files({std::string(HandOverMessage::maxMessageSize + 10, 'x')});
    EXPECT_EQ(sendWhileServing(m_dir.path(), tooLong), std::nullopt);
    EXPECT_EQ(sendWhileServing(m_dir.path(), "{\"capture\":\"rm -rf\"}\n"), std::nullopt) << "malformed";
    QCoreApplication::processEvents();
    EXPECT_EQ(m_files.size(), 1);
    EXPECT_TRUE(m_commands.isEmpty());
}

// Nobody to speak to, or a folder that is not private and ours: the start reaches nothing and loads the
// agent instead, which repairs or reports the folder.
TEST_F(HandOverClientTest, NoInstanceOrAFolderThatFailsItsChecks)
{
    const std::string message = launchMessage({"--capture", "area"});
    const QByteArray folder = QFile::encodeName(m_dir.path());
    const struct
    {
        const char *name;
        std::function<void()> change;
        std::function<void()> undo;
    } rows[] = {
        {"open to the group", [&] { ::chmod(folder, 0750); }, [&] { ::chmod(folder, 0700); }},
        {"open to everyone", [&] { ::chmod(folder, 0777); }, [&] { ::chmod(folder, 0700); }},
        {"of another user", [&] { ASSERT_EQ(::chown(folder, nobody, nobody), 0); },
         [&] { ASSERT_EQ(::chown(folder, ::geteuid(), ::getegid()), 0); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_EQ(sendWhileServing(m_dir.path(), message), std::nullopt);
        row.undo();
    }
    // Through a link to the instance's folder.
    QTemporaryDir other;
    const QString link = other.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(m_dir.path(), link));
    EXPECT_EQ(sendWhileServing(link, message), std::nullopt);
    EXPECT_EQ(sendWhileServing(other.filePath(QStringLiteral("missing")), message), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_commands.isEmpty());

    EXPECT_EQ(sendWhileServing(m_dir.path(), message), std::string()) << "the folder as it should be";
    m_instance.stop();
    EXPECT_EQ(sendWhileServing(m_dir.path(), message), std::nullopt) << "no instance";
    // A socket left behind by an instance that has gone.
    QTemporaryDir stale;
    const std::string path =
        QFile::encodeName(stale.filePath(QStringLiteral("instance.socket"))).toStdString();
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(left);
    EXPECT_EQ(sendWhileServing(stale.path(), message), std::nullopt);
}

// A listener of another user in our folder (its socket bound before it gave up its rights) hears nothing:
// the kernel names the peer, whatever the socket file's permissions say.
TEST_F(HandOverClientTest, APeerOfAnotherUserReceivesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to change user";
    m_instance.stop();
    const std::string path = QFile::encodeName(m_instance.socketPath()).toStdString();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t peer = ::fork();
    if (peer == 0) {
        ::alarm(20); // never outlives a client that does not come
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::setgid(nobody) != 0 || ::setuid(nobody) != 0 || ::listen(server, 4) != 0)
            ::_exit(2);
        (void)!::write(ready[1], "r", 1);
        const int accepted = ::accept(server, nullptr, nullptr);
        char byte = 0;
        // Exits 1 when a request arrived.
        ::_exit(accepted >= 0 && ::recv(accepted, &byte, 1, 0) == 1 ? 1 : 0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(
        HandOverClient::send(QFile::encodeName(m_dir.path()).toStdString(), launchMessage({"--history"})),
        std::nullopt);
    int status = 0;
    ASSERT_EQ(::waitpid(peer, &status, 0), peer);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's listener received the request";
}

} // namespace
