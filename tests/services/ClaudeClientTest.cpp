// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Ask Claude client against a loopback stand-in for the maker's server: answers streamed in pieces that
// split lines and characters, failures before and after the headers, cancelling, and what the bodies carry.
#include "services/ClaudeClient.h"
#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/ClaudeService.h"
#include "support/ClaudeEvents.h"
#include "support/FakeApiServer.h"
#include "support/FakeWindowSystem.h"
#include "support/MemorySecretStore.h"
#include "support/WaitUntil.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::FakeApiServer;
namespace events = test::ClaudeEvents;

class ClaudeClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        api = std::make_unique<ApiClient>(server.origin());
    }

    // Made on first use, so that a test can store a key before the key store reads it.
    ClaudeClient &client()
    {
        if (!m_client) {
            accountKey = std::make_unique<AccountKeyStore>(secrets);
            m_client = std::make_unique<ClaudeClient>(*api, *accountKey);
        }
        return *m_client;
    }

    struct Result
    {
        QStringList fragments;
        std::optional<ClaudeOutcome> outcome;
    };

    Result ask(const QJsonArray &messages = {}, ClaudeTier tier = ClaudeTier::standard)
    {
        Result result;
        ClaudeAsk *running = client().ask(messages, tier, nullptr);
        QObject::connect(running, &ClaudeAsk::textArrived,
                         [&](const QString &text) { result.fragments << text; });
        QObject::connect(running, &ClaudeAsk::finished,
                         [&](const ClaudeOutcome &outcome) { result.outcome = outcome; });
        EXPECT_TRUE(test::waitUntil([&] { return result.outcome.has_value(); }));
        return result;
    }

    QJsonObject sentBody(qsizetype index = 0) const
    {
        return QJsonDocument::fromJson(server.requests.value(index).body).object();
    }

    FakeApiServer server;
    test::MemorySecretStore secrets;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AccountKeyStore> accountKey;

private:
    std::unique_ptr<ClaudeClient> m_client;
};

TEST_F(ClaudeClientTest, AnAnswerSplitMidLineAndMidCharacterArrivesWhole)
{
    const QString text = QStringLiteral("Grüße — 日本 😀 **done**");
    server.answer("/ai/ask", events::streamed(events::answer(text, 3), 5, 2,
                                              {{"x-ai-remaining", "11"}, {"x-ai-allowance", "60"}}));
    const QJsonArray messages{QJsonObject{{"role", "user"}, {"content", "hi"}}};
    const Result result = ask(messages, ClaudeTier::deep);

    EXPECT_EQ(result.fragments.join(QString()), text);
    EXPECT_GT(result.fragments.size(), 3) << "fragments are handed on as they arrive";
    const auto *answer = std::get_if<ClaudeAnswer>(&*result.outcome);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->blocks,
              QJsonDocument::fromJson(QStringLiteral(R"([{"type":"text","text":"%1"}])").arg(text).toUtf8())
                  .array());
    EXPECT_EQ(answer->headerUsage, (ClaudeUsage{false, 60, 11, 0, std::nullopt}));

    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].headers.value("content-type"), "application/json");
    const QJsonObject body = sentBody();
    EXPECT_EQ(body.keys(), QStringList({"machine", "messages", "tier"})) << "no key without one stored";
    EXPECT_EQ(body.value("tier").toString(), "deep");
    EXPECT_EQ(body.value("messages").toArray(), messages);
    EXPECT_EQ(body.value("machine").toString().size(), 64);
}

TEST_F(ClaudeClientTest, TheEventsOfOneReadGoOnAsOneFragment)
{
    // Sixty one-character events sent in one piece: far fewer reads than events, whatever the transport does.
    const QString text = QString(QStringLiteral("abc")).repeated(20);
    const QByteArray bytes = events::answer(text, 1);
    server.answer("/ai/ask", events::streamed(bytes, int(bytes.size()), 0));
    const Result result = ask();

    EXPECT_EQ(result.fragments.join(QString()), text);
    EXPECT_LT(result.fragments.size(), 10);
    EXPECT_TRUE(std::holds_alternative<ClaudeAnswer>(*result.outcome));
}

TEST_F(ClaudeClientTest, AStoredKeyTravelsInEveryBody)
{
    secrets.secrets.insert(SecretStore::accountKeyAccount.toString(), QStringLiteral("k-123"));
    server.answer("/ai/ask", events::streamed(events::answer("ok", 2), 64, 0));
    server.answer("/ai/usage", {200, R"({"allowance":60,"remaining":12,"credits":5})"});
    ask();
    std::optional<std::optional<ClaudeUsage>> usage;
    client().fetchUsage().then([&](const std::optional<ClaudeUsage> &u) { usage = u; });
    ASSERT_TRUE(test::waitUntil([&] { return usage.has_value(); }));
    EXPECT_EQ(*usage, (ClaudeUsage{false, 60, 12, 5, std::nullopt}));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(sentBody(0).value("key").toString(), "k-123");
    EXPECT_EQ(sentBody(1).value("key").toString(), "k-123");
    EXPECT_EQ(sentBody(1).keys(), QStringList({"key", "machine"}));
}

TEST_F(ClaudeClientTest, TheKeyIsReadOnceAndAKeySavedSinceCounts)
{
    secrets.secrets.insert(SecretStore::accountKeyAccount.toString(), QStringLiteral("k-123"));
    server.answer("/ai/ask", events::streamed(events::answer("ok", 2), 64, 0));
    ask();
    ask();
    EXPECT_EQ(secrets.reads, 1) << "two requests, one keyring read";

    std::optional<QString> saved;
    accountKey->save(QStringLiteral("k-456")).then([&](const QString &error) { saved = error; });
    ASSERT_TRUE(test::waitUntil([&] { return saved.has_value(); }));
    ASSERT_EQ(*saved, QString());
    ask();
    saved.reset();
    accountKey->save(QString()).then([&](const QString &error) { saved = error; });
    ASSERT_TRUE(test::waitUntil([&] { return saved.has_value(); }));
    ask();

    ASSERT_EQ(server.requests.size(), 4);
    EXPECT_EQ(sentBody(0).value("key").toString(), "k-123");
    EXPECT_EQ(sentBody(1).value("key").toString(), "k-123");
    EXPECT_EQ(sentBody(2).value("key").toString(), "k-456") << "the key saved in the settings";
    EXPECT_FALSE(sentBody(3).contains("key")) << "a removed key goes no more";
    EXPECT_EQ(secrets.reads, 1);
}

TEST_F(ClaudeClientTest, AKeyringThatFailedAtStartIsAskedAgain)
{
    secrets.problem = QStringLiteral("the keyring is locked");
    server.answer("/ai/ask", events::streamed(events::answer("ok", 2), 64, 0));
    ask();
    EXPECT_FALSE(sentBody(0).contains("key")) << "the request goes on without a key";

    secrets.problem.clear();
    secrets.secrets.insert(SecretStore::accountKeyAccount.toString(), QStringLiteral("k-123"));
    ask();
    const int readsOnceAnswered = secrets.reads;
    ask();
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_EQ(sentBody(1).value("key").toString(), "k-123") << "the keyring unlocked since counts";
    EXPECT_EQ(sentBody(2).value("key").toString(), "k-123");
    EXPECT_EQ(secrets.reads, readsOnceAnswered) << "once the keyring answered, the key is kept";
}

TEST_F(ClaudeClientTest, FailuresBeforeAndAfterTheHeadersAreTold)
{
    using Response = FakeApiServer::Response;
    Response dropped = events::streamed(events::textBlockStart(0) + events::textDelta(0, "part"), 8, 0);
    dropped.drop = true;
    const struct
    {
        const char *name;
        Response response;
        ClaudeError::Kind kind;
        int status;
        QString message;
    } cases[] = {
        {"busy", {503, R"({"error":"busy"})"}, ClaudeError::Kind::busy, 0, {}},
        {"a body that is not JSON",
         {500, "<html>oops</html>", "text/html"},
         ClaudeError::Kind::http,
         500,
         {}},
        {"the limit",
         {429, R"({"error":"limit_reached","allowance":60,"remaining":0})"},
         ClaudeError::Kind::limitReached,
         0,
         {}},
        {"an error event",
         events::streamed(
             events::event({{"type", "error"}, {"error", QJsonObject{{"message", "overloaded"}}}}), 4, 0),
         ClaudeError::Kind::http, 500, "overloaded"},
        {"a refusal", events::streamed(events::stop("refusal"), 64, 0), ClaudeError::Kind::refused, 0, {}},
        {"a key refused", {401, R"({"error":"invalid_key"})"}, ClaudeError::Kind::keyRefused, 401, {}},
        {"a key wanted", {403, R"({"error":"forbidden"})"}, ClaudeError::Kind::keyRefused, 403, {}},
    };
    for (const auto &c : cases) {
        server.answer("/ai/ask", c.response);
        const Result result = ask();
        const auto *error = std::get_if<ClaudeError>(&*result.outcome);
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_EQ(error->kind, c.kind) << c.name;
        EXPECT_EQ(error->status, c.status) << c.name;
        EXPECT_EQ(error->message, c.message) << c.name;
    }

    server.answer("/ai/ask", dropped);
    const Result broken = ask();
    EXPECT_EQ(broken.fragments, QStringList{"part"});
    const auto *error = std::get_if<ClaudeError>(&*broken.outcome);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, ClaudeError::Kind::http) << "the transport's failure after the headers";
    EXPECT_EQ(error->status, 0);
    EXPECT_FALSE(error->message.isEmpty());

    server.close();
    const Result offline = ask();
    EXPECT_EQ(std::get<ClaudeError>(*offline.outcome), ClaudeError::offline())
        << "no server: before any header";
}

// A build made without the maker's server: the question says so in words and never blames the connection;
// the service that opens the windows is unavailable, so nothing offers to ask.
TEST_F(ClaudeClientTest, ABuildWithoutAServerSaysSoAndOffersNothing)
{
    api = std::make_unique<ApiClient>(std::nullopt);
    EXPECT_FALSE(client().hasServer());
    const Result result = ask();
    ASSERT_TRUE(result.outcome.has_value());
    const ClaudeError *error = std::get_if<ClaudeError>(&*result.outcome);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->description(), u"This build has no Quillo server set up.");
    EXPECT_FALSE(error->description().contains(u"connection"));
    EXPECT_TRUE(server.requests.isEmpty());

    test::FakeWindowSystem windows;
    ClaudeService service(client(), windows);
    EXPECT_FALSE(service.hasServer());
    EXPECT_FALSE(service.isAvailable());
}

TEST_F(ClaudeClientTest, AnAnswerThatEndsBeforeItsStopIsInterrupted)
{
    // Six fragments; the server closes cleanly after the third, with no length declared: no transport error.
    QByteArray head = events::textBlockStart(0);
    for (const char *fragment : {"one ", "two ", "three "})
        head += events::textDelta(0, QString::fromLatin1(fragment));
    const QByteArray whole = events::answer(QStringLiteral("one two three four five six"), 4);
    const struct
    {
        const char *name;
        QByteArray bytes;
        std::optional<ClaudeError> error;
    } cases[] = {
        {"closed after the third fragment", head, ClaudeError::interrupted()},
        {"closed after the stop reason, before message_stop", head + events::stop("end_turn"),
         ClaudeError::interrupted()},
        {"a whole answer", whole, std::nullopt},
    };
    for (const auto &c : cases) {
        FakeApiServer::Response response = events::streamed(c.bytes, 16, 5);
        response.declaresLength = false;
        server.answer("/ai/ask", response);
        const Result result = ask();
        if (c.error) {
            EXPECT_EQ(result.fragments.join(QString()), "one two three ") << c.name;
            EXPECT_EQ(std::get_if<ClaudeError>(&*result.outcome) ? std::get<ClaudeError>(*result.outcome)
                                                                 : ClaudeError::offline(),
                      *c.error)
                << c.name;
        } else {
            EXPECT_TRUE(std::holds_alternative<ClaudeAnswer>(*result.outcome)) << c.name;
        }
    }
}

TEST_F(ClaudeClientTest, CancellingDropsTheConnectionAndReportsNothing)
{
    server.answer("/ai/ask", events::streamed(events::answer(QString(400, u'x'), 2), 16, 40));
    bool ended = false;
    QStringList fragments;
    QPointer<ClaudeAsk> running = client().ask({}, ClaudeTier::standard, nullptr);
    QObject::connect(running, &ClaudeAsk::textArrived, [&](const QString &text) { fragments << text; });
    QObject::connect(running, &ClaudeAsk::finished, [&] { ended = true; });
    ASSERT_TRUE(test::waitUntil([&] { return !fragments.isEmpty(); }));
    running->cancel();
    EXPECT_TRUE(test::waitUntil([&] { return server.streamsLeftByClient == 1; }))
        << "the server saw the client go";
    EXPECT_TRUE(test::waitUntil([&] { return running.isNull(); })) << "the ask deletes itself";
    EXPECT_FALSE(ended);
}

TEST_F(ClaudeClientTest, TheQuotaIsNoneOnAnyFailure)
{
    const struct
    {
        const char *name;
        FakeApiServer::Response response;
    } cases[] = {
        {"a status other than 200", {201, R"({"allowance":60,"remaining":12})"}},
        {"not an object", {200, "[1]"}},
        {"missing remaining", {200, R"({"allowance":60})"}},
    };
    for (const auto &c : cases) {
        server.answer("/ai/usage", c.response);
        std::optional<std::optional<ClaudeUsage>> usage;
        client().fetchUsage().then([&](const std::optional<ClaudeUsage> &u) { usage = u; });
        ASSERT_TRUE(test::waitUntil([&] { return usage.has_value(); })) << c.name;
        EXPECT_FALSE(usage->has_value()) << c.name;
    }
    secrets.problem = QStringLiteral("no keyring");
    server.answer("/ai/usage", {200, R"({"allowance":60,"remaining":12})"});
    std::optional<std::optional<ClaudeUsage>> usage;
    client().fetchUsage().then([&](const std::optional<ClaudeUsage> &u) { usage = u; });
    ASSERT_TRUE(test::waitUntil([&] { return usage.has_value(); }));
    EXPECT_TRUE(usage->has_value()) << "without a keyring the request goes without a key";
    EXPECT_FALSE(sentBody(int(server.requests.size()) - 1).contains("key"));
}

} // namespace
} // namespace quillo

namespace quillo {
namespace {

// At the quit the network access goes with its replies unanswered, before the client that asked: the quota
// asked for then is answered none, and nothing runs on a future left without a result.
TEST(ClaudeClientEndTest, AQuotaAskedAsTheNetworkAccessEndsIsAnsweredNone)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto api =
        std::make_unique<ApiClient>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));
    test::MemorySecretStore secrets;
    AccountKeyStore accountKey(secrets);
    ClaudeClient client(*api, accountKey);
    std::optional<std::optional<ClaudeUsage>> usage;
    QFuture<void> told = client.fetchUsage()
                             .then(&client, [&](const std::optional<ClaudeUsage> &u) { usage = u; })
                             .onCanceled(&client, [&] { usage.reset(); });
    ASSERT_TRUE(test::waitUntil([&] { return silent.hasPendingConnections(); }))
        << "the request is on its way";
    api.reset();
    ASSERT_TRUE(test::waitUntil([&] { return told.isFinished(); }));
    ASSERT_TRUE(usage.has_value()) << "answered, not cancelled";
    EXPECT_FALSE(usage->has_value());
}

} // namespace
} // namespace quillo
