// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The conversation model over a client the test drives: what each question sends, how failures leave the
// conversation, Think harder and its restore, the quota, the busy guard and closing mid-answer.
#include "services/AskClaudeModel.h"
#include "services/FakeClaudeApi.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::FakeClaudeApi;

QImage picture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

ClaudeAnswer answer(const QString &text, std::optional<ClaudeUsage> usage = std::nullopt)
{
    return {QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}, usage};
}

QStringList roles(const QJsonArray &messages)
{
    QStringList out;
    for (const QJsonValue &message : messages) {
        const QJsonArray content = message.toObject().value("content").toArray();
        QStringList kinds;
        for (const QJsonValue &block : content)
            kinds << block.toObject().value("type").toString();
        out << message.toObject().value("role").toString() + ":" + kinds.join("+");
    }
    return out;
}

class AskClaudeModelTest : public ::testing::Test
{
protected:
    // Sends and waits for the ask to reach the client (the image is encoded in the background first).
    void send(const QString &text)
    {
        const qsizetype before = api.sent.size();
        model.send(text);
        ASSERT_TRUE(test::waitUntil([&] { return api.sent.size() > before; }));
    }

    FakeClaudeApi api;
    AskClaudeModel model{picture(), 2.0, api};
};

TEST_F(AskClaudeModelTest, AFailedFirstQuestionSendsTheImageAgain)
{
    send("  What is it?\n");
    EXPECT_EQ(roles(api.sent[0].messages), QStringList{"user:image+text"});
    EXPECT_EQ(model.turns()[0].question, "What is it?") << "trimmed";
    EXPECT_TRUE(model.busy());
    api.last().finish(ClaudeError::offline());
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(model.turns()[0].error, ClaudeError::offline());
    EXPECT_TRUE(model.conversation().isEmpty());

    send("Again?");
    EXPECT_EQ(roles(api.sent[1].messages), QStringList{"user:image+text"}) << "the image goes again";
}

TEST_F(AskClaudeModelTest, AFailedFollowUpDropsOnlyItself)
{
    send("first");
    api.last().text("A");
    api.last().text("nswer");
    EXPECT_EQ(model.turns()[0].answer, "Answer");
    api.last().finish(answer("Answer"));
    send("second");
    EXPECT_EQ(roles(api.sent[1].messages), QStringList({"user:image+text", "assistant:text", "user:text"}));
    api.last().finish(ClaudeError::http(0, "Connection closed"));
    EXPECT_EQ(model.turns()[1].error->description(), "Ask Claude failed (0): Connection closed");
    send("third");
    EXPECT_EQ(roles(api.sent[2].messages), QStringList({"user:image+text", "assistant:text", "user:text"}));
    EXPECT_EQ(api.sent[2]
                  .messages.last()
                  .toObject()
                  .value("content")
                  .toArray()[0]
                  .toObject()
                  .value("text")
                  .toString(),
              "third");
}

TEST_F(AskClaudeModelTest, ThinkHarderAsksAgainDeepAndRestoresOnFailure)
{
    send("q");
    api.last().text("first answer");
    EXPECT_FALSE(model.canThinkHarder()) << "not while the answer streams";
    api.last().finish(answer("first answer"));
    EXPECT_TRUE(model.canThinkHarder());

    model.thinkHarder();
    ASSERT_EQ(api.sent.size(), 2);
    EXPECT_EQ(api.sent[1].tier, ClaudeTier::deep);
    EXPECT_EQ(roles(api.sent[1].messages), QStringList{"user:image+text"}) << "the same question, no answer";
    EXPECT_EQ(model.turns()[0].answer, QString());
    EXPECT_EQ(model.turns()[0].tier, ClaudeTier::deep);
    model.thinkHarder();
    EXPECT_EQ(api.sent.size(), 2) << "busy: nothing more";

    api.last().text("partial");
    api.last().finish(ClaudeError::busy());
    EXPECT_EQ(model.turns()[0].answer, "first answer") << "the earlier answer is back";
    EXPECT_EQ(model.turns()[0].tier, ClaudeTier::deep);
    EXPECT_EQ(model.turns()[0].error, ClaudeError::busy());
    EXPECT_EQ(roles(model.conversation().messages()), QStringList({"user:image+text", "assistant:text"}));
    EXPECT_FALSE(model.canThinkHarder());
    model.thinkHarder();
    EXPECT_EQ(api.sent.size(), 2) << "a failed last turn is not asked again";
}

TEST_F(AskClaudeModelTest, ADeepAnswerIsNotOfferedAgain)
{
    send("q");
    api.last().finish(answer("a"));
    model.thinkHarder();
    api.last().text("deeper");
    api.last().finish(answer("deeper"));
    EXPECT_EQ(model.turns()[0].answer, "deeper");
    EXPECT_FALSE(model.canThinkHarder());
}

TEST_F(AskClaudeModelTest, TheQuotaKeepsItsResetDateAndTakesTheLimitsFigures)
{
    const QDateTime reset(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(api.usageFetches, 1) << "fetched when the model is made";
    send("q");
    api.last().finish(answer("a", ClaudeUsage{false, 60, 11, 0, std::nullopt}));
    EXPECT_EQ(model.usage(), (ClaudeUsage{false, 60, 11, 0, std::nullopt})) << "no earlier date to keep";

    model.setUsage(ClaudeUsage{false, 60, 11, 0, reset});
    send("r");
    api.last().finish(answer("b", ClaudeUsage{false, 60, 10, 0, std::nullopt}));
    EXPECT_EQ(model.usage(), (ClaudeUsage{false, 60, 10, 0, reset})) << "the headers carry no date";

    send("s");
    api.last().finish(ClaudeError::limitReached(std::nullopt));
    EXPECT_EQ(model.usage(), (ClaudeUsage{false, 60, 10, 0, reset})) << "no figures: unchanged";
    send("t");
    api.last().finish(ClaudeError::limitReached(ClaudeUsage{false, 60, 0, 0, std::nullopt}));
    EXPECT_EQ(model.usage(), (ClaudeUsage{false, 60, 0, 0, std::nullopt}));
}

TEST_F(AskClaudeModelTest, BlankTextAndABusyModelSendNothing)
{
    model.setDraft("keep me");
    model.send(" \n\t ");
    EXPECT_TRUE(model.turns().isEmpty());
    send("first");
    model.setDraft("typed while busy");
    model.send("typed while busy");
    EXPECT_EQ(model.turns().size(), 1);
    EXPECT_EQ(model.draft(), "typed while busy") << "the draft stays";
    api.last().finish(answer("a"));
    model.send("Summarize the text");
    EXPECT_EQ(model.draft(), QString()) << "a chip's question empties the draft too";
}

QString lastText(const QJsonArray &messages)
{
    return messages.last().toObject().value("content").toArray().last().toObject().value("text").toString();
}

TEST_F(AskClaudeModelTest, AnAnswerCutShortStaysShownButIsNeverSentBackAndCanBeRetried)
{
    const struct
    {
        const char *name;
        bool userStops;
    } cases[] = {{"the stream closed early", false}, {"the user pressed Stop", true}};
    for (const auto &c : cases) {
        FakeClaudeApi fresh;
        AskClaudeModel cut{picture(), 2.0, fresh};
        cut.send("first");
        ASSERT_TRUE(test::waitUntil([&] { return !fresh.sent.isEmpty(); })) << c.name;
        fresh.last().finish(answer("whole"));
        cut.send("second");
        ASSERT_EQ(fresh.sent.size(), 2) << c.name;
        fresh.last().text("half an ans");
        QPointer<test::FakeClaudeAsk> running = fresh.sent.last().ask;
        EXPECT_FALSE(cut.canRetry()) << c.name << ": not while it streams";
        if (c.userStops)
            cut.stop();
        else
            fresh.last().finish(ClaudeError::interrupted());
        EXPECT_EQ(running && running->cancelled, c.userStops) << c.name;
        EXPECT_FALSE(cut.busy()) << c.name;
        EXPECT_EQ(cut.turns()[1].answer, "half an ans") << c.name << ": what arrived stays shown";
        EXPECT_EQ(cut.turns()[1].error, c.userStops ? ClaudeError::stopped() : ClaudeError::interrupted())
            << c.name;
        EXPECT_EQ(roles(cut.conversation().messages()), QStringList({"user:image+text", "assistant:text"}))
            << c.name << ": the cut answer and its question are out of the conversation";
        EXPECT_FALSE(cut.canThinkHarder()) << c.name;
        ASSERT_TRUE(cut.canRetry()) << c.name;

        cut.retry();
        ASSERT_EQ(fresh.sent.size(), 3) << c.name;
        EXPECT_EQ(roles(fresh.sent[2].messages),
                  QStringList({"user:image+text", "assistant:text", "user:text"}))
            << c.name;
        EXPECT_EQ(lastText(fresh.sent[2].messages), "second") << c.name;
        EXPECT_EQ(cut.turns().size(), 2) << c.name << ": the same turn is asked again";
        EXPECT_FALSE(cut.turns()[1].error.has_value()) << c.name;
        EXPECT_EQ(cut.turns()[1].answer, QString()) << c.name;
        fresh.last().text("a whole answer");
        fresh.last().finish(answer("a whole answer"));
        EXPECT_EQ(roles(cut.conversation().messages()),
                  QStringList({"user:image+text", "assistant:text", "user:text", "assistant:text"}))
            << c.name;
        EXPECT_FALSE(cut.canRetry()) << c.name;

        cut.send("third");
        EXPECT_EQ(roles(fresh.sent[3].messages).size(), 5) << c.name << ": the retried answer goes back";
    }
}

TEST_F(AskClaudeModelTest, ADeepAnswerCutShortKeepsTheStandardAnswerInTheConversation)
{
    send("q");
    api.last().text("standard");
    api.last().finish(answer("standard"));
    model.thinkHarder();
    api.last().text("deep but cut");
    api.last().finish(ClaudeError::interrupted());
    EXPECT_EQ(model.turns()[0].answer, "deep but cut");
    EXPECT_EQ(roles(model.conversation().messages()), QStringList({"user:image+text", "assistant:text"}));
    EXPECT_EQ(lastText(model.conversation().messages()), "standard");
    model.retry();
    ASSERT_EQ(api.sent.size(), 3);
    EXPECT_EQ(api.sent[2].tier, ClaudeTier::deep);
    EXPECT_EQ(roles(api.sent[2].messages), QStringList{"user:image+text"});
    api.last().finish(ClaudeError::busy());
    EXPECT_EQ(model.turns()[0].answer, "standard") << "a plain failure brings the standard answer back";
    EXPECT_EQ(lastText(model.conversation().messages()), "standard");
}

TEST_F(AskClaudeModelTest, ClosingMidAnswerStopsItWithoutAnError)
{
    send("q");
    api.last().text("part");
    QPointer<test::FakeClaudeAsk> running = api.sent.last().ask;
    model.close();
    EXPECT_TRUE(running && running->cancelled);
    EXPECT_FALSE(model.busy());
    EXPECT_FALSE(model.turns()[0].error.has_value());
    EXPECT_EQ(model.turns()[0].answer, "part");
    model.send("more");
    EXPECT_EQ(model.turns().size(), 1) << "nothing more is sent once closed";
}

} // namespace
} // namespace quillo
