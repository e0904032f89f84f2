// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Ask Claude protocol without a network: lines cut from chunks, events and deltas assembled into
// blocks, the quota from bodies and headers, failures from bodies, every user-facing text, and the image
// block of the first question.
#include "services/ClaudeClient.h"
#include "services/ClaudeConversation.h"
#include "services/ClaudeImageBlock.h"
#include "services/ClaudeStream.h"
#include "services/SseLineReader.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

namespace quillo {
namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

QStringList linesOf(const QList<QByteArray> &chunks)
{
    SseLineReader reader;
    QStringList lines;
    const auto take = [&](QByteArrayView line) {
        lines << QString::fromUtf8(line);
        return true;
    };
    for (const QByteArray &chunk : chunks)
        reader.feed(chunk, take);
    reader.finish(take);
    return lines;
}

TEST(ClaudeProtocolTest, LinesAreCutAtEveryKindOfBreakWhereverTheChunksSplit)
{
    const struct
    {
        const char *name;
        QList<QByteArray> chunks;
        QStringList lines;
    } cases[] = {
        {"LF, CR LF and CR", {"a\nb\r\nc\rd"}, {"a", "b", "c", "d"}},
        {"a line split across chunks", {"da", "ta: x", "\n"}, {"data: x"}},
        {"CR LF straddling two chunks is one break", {"a\r", "\nb\n"}, {"a", "b"}},
        {"CR at a chunk's end then a new line", {"a\r", "b\n"}, {"a", "b"}},
        {"blank lines stay", {"a\n\n\nb\n"}, {"a", "", "", "b"}},
        {"a character split between chunks arrives whole", {"x\xc3", "\xa9y\n"}, {"x\u00e9y"}},
        {"a four-byte character in three chunks", {"\xf0\x9f", "\x98", "\x80\n"}, {"\U0001F600"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linesOf(c.chunks), c.lines) << c.name;
}

TEST(ClaudeProtocolTest, ALineOverOneMebibyteStopsTheReader)
{
    SseLineReader reader;
    int lines = 0;
    const auto count = [&](QByteArrayView) { return ++lines > 0; };
    const QByteArray half(SseLineReader::maxLineBytes / 2 + 1, 'x');
    EXPECT_TRUE(reader.feed(half, count));
    EXPECT_FALSE(reader.feed(half, count)) << "the pending line passed the limit without a break";
    EXPECT_TRUE(reader.tooLong());
    EXPECT_EQ(lines, 0);

    ClaudeStream stream(nullptr);
    const std::optional<ClaudeError> failure =
        stream.feed(QByteArray(SseLineReader::maxLineBytes + 1, 'y') + "\n");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, ClaudeError::Kind::http);
    EXPECT_EQ(failure->status, 0) << "a transport failure";
}

struct StreamCase
{
    const char *name;
    QList<QByteArray> lines;
    QStringList fragments;
    std::variant<QJsonArray, ClaudeError> outcome;
};

QJsonArray blocks(const char *text)
{
    return QJsonDocument::fromJson(text).array();
}

TEST(ClaudeProtocolTest, EventsAndDeltasAssembleTheBlocks)
{
    const StreamCase cases[] = {
        {"a delta without a start makes a block of only its text",
         {R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"Hi"}})"},
         {"Hi"},
         blocks(R"([{"text":"Hi"}])")},
        {"two text blocks, in index order, each fragment handed on",
         {R"(data: {"type":"content_block_start","index":1,"content_block":{"type":"text","text":""}})",
          R"(data: {"type":"content_block_start","index":0,"content_block":{"type":"text","text":"A"}})",
          R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"b"}})",
          "data:{\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"text_delta\",\"text\":"
          "\"c\"}}\t ",
          R"(data: {"type":"content_block_delta","index":1,"delta":{"type":"text_delta"}})"},
         {"b", "c", ""},
         blocks(R"([{"type":"text","text":"Ab"},{"type":"text","text":"c"}])")},
        {"citations are appended to the block's list",
         {R"(data: {"type":"content_block_start","index":0,"content_block":{"type":"text","text":"","citations":[1]}})",
          R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"citations_delta","citation":{"n":2}}})",
          R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"citations_delta"}})"},
         {},
         blocks(R"([{"type":"text","text":"","citations":[1,{"n":2}]}])")},
        {"thinking and its signature accumulate; other block types stay as started",
         {R"(data: {"type":"content_block_start","index":0,"content_block":{"type":"thinking","thinking":""}})",
          R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"thinking_delta","thinking":"hm"}})",
          R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"thinking_delta","thinking":"m"}})",
          R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"signature_delta","signature":"s1"}})",
          R"(data: {"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"x"}})",
          R"(data: {"type":"content_block_delta","index":1,"delta":{"type":"unknown"}})"},
         {},
         blocks(R"([{"type":"thinking","thinking":"hmm","signature":"s1"},{"type":"tool_use","id":"x"}])")},
        {"blank, event-name, comment, [DONE] and malformed lines change nothing",
         {"", "event: ping", ": comment", "data: [DONE]", "data: {not json", "data: 5", R"(data: {"type":7})",
          R"(data: {"type":"content_block_delta","index":"0","delta":{"type":"text_delta","text":"x"}})",
          R"(data: {"type":"content_block_delta","index":0.5,"delta":{"type":"text_delta","text":"x"}})",
          R"(data: {"type":"content_block_start","index":0})", "dat: {}", " data: {}"},
         {},
         QJsonArray()},
        {"a refusal followed by another stop reason ends well",
         {R"(data: {"type":"message_delta","delta":{"stop_reason":"refusal"}})",
          R"(data: {"type":"message_delta","delta":{"stop_reason":"end_turn"}})"},
         {},
         QJsonArray()},
        {"refusal as the last reason, without details",
         {R"(data: {"type":"message_delta","delta":{"stop_reason":"refusal"}})"},
         {},
         ClaudeError::refused({})},
        {"refusal with its explanation",
         {R"(data: {"type":"message_delta","delta":{"stop_reason":"refusal","stop_details":{"explanation":"no"}}})"},
         {},
         ClaudeError::refused(QStringLiteral("no"))},
        {"an error event without a message",
         {R"(data: {"type":"error","error":{}})",
          R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"late"}})"},
         {},
         ClaudeError::http(500, QStringLiteral("stream error"))},
        {"an error event with its message",
         {R"(data: {"type":"error","error":{"message":"overloaded"}})"},
         {},
         ClaudeError::http(500, QStringLiteral("overloaded"))},
    };
    for (const StreamCase &c : cases) {
        QStringList fragments;
        ClaudeStream stream([&](const QString &text) { fragments << text; });
        QByteArray body;
        for (const QByteArray &line : c.lines)
            body += line + "\r\n";
        // Every case ends as a whole answer does (one without its stop is interrupted).
        body += R"(data: {"type":"message_stop"})"
                "\r\n";
        // One byte at a time: every line is split everywhere.
        for (qsizetype i = 0; i < body.size(); ++i)
            stream.feed(body.sliced(i, 1));
        EXPECT_EQ(fragments, c.fragments) << c.name;
        EXPECT_EQ(stream.finish(), c.outcome) << c.name;
    }
}

TEST(ClaudeProtocolTest, AnAnswerOverItsBoundFailsAsTheTransport)
{
    ClaudeStream stream(nullptr);
    const QByteArray line = "data: {}\n";
    std::optional<ClaudeError> failure;
    for (qint64 sent = 0; !failure && sent <= ClaudeStream::maxAnswerBytes; sent += line.size() * 4096)
        failure = stream.feed(line.repeated(4096));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, ClaudeError::Kind::http);
    EXPECT_EQ(failure->status, 0);
}

TEST(ClaudeProtocolTest, UsageComesFromBodiesAndStrictHeaders)
{
    const QDateTime firstOfMay(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC);
    const struct
    {
        const char *name;
        const char *body;
        std::optional<ClaudeUsage> usage;
    } bodies[] = {
        {"allowance without remaining", R"({"allowance":60})", std::nullopt},
        {"figures with credits", R"({"allowance":60,"remaining":12,"credits":5})",
         ClaudeUsage{false, 60, 12, 5, std::nullopt}},
        {"a reset date", R"({"allowance":60,"remaining":0,"resetsAt":"2026-05-01T00:00:00Z"})",
         ClaudeUsage{false, 60, 0, 0, firstOfMay}},
        {"fractional seconds are no date",
         R"({"allowance":60,"remaining":0,"resetsAt":"2026-05-01T00:00:00.000Z"})",
         ClaudeUsage{false, 60, 0, 0, std::nullopt}},
        {"a date without a zone is no date",
         R"({"allowance":1,"remaining":1,"resetsAt":"2026-05-01T00:00:00"})",
         ClaudeUsage{false, 1, 1, 0, std::nullopt}},
        {"words are no date", R"({"allowance":1,"remaining":1,"resetsAt":"May 1"})",
         ClaudeUsage{false, 1, 1, 0, std::nullopt}},
        {"unlimited only as a boolean", R"({"allowance":0,"remaining":0,"unlimited":1})",
         ClaudeUsage{false, 0, 0, 0, std::nullopt}},
        {"unlimited", R"({"allowance":0,"remaining":0,"unlimited":true})",
         ClaudeUsage{true, 0, 0, 0, std::nullopt}},
        {"counts that are not integers", R"({"allowance":"60","remaining":1})", std::nullopt},
    };
    for (const auto &c : bodies)
        EXPECT_EQ(ClaudeClient::parseUsage(json(c.body)), c.usage) << c.name;

    using H = ClaudeClient::Headers;
    const struct
    {
        const char *name;
        H headers;
        std::optional<ClaudeUsage> usage;
    } headers[] = {
        {"names in any case", H{{"X-AI-Remaining", "12"}, {"x-ai-allowance", "60"}, {"x-ai-credits", "+5"}},
         ClaudeUsage{false, 60, 12, 5, std::nullopt}},
        {"a trailing space", H{{"x-ai-remaining", "12 "}, {"x-ai-allowance", "60"}}, std::nullopt},
        {"a missing allowance", H{{"x-ai-remaining", "12"}}, std::nullopt},
        {"credits that do not parse count 0",
         H{{"x-ai-remaining", "1"}, {"x-ai-allowance", "2"}, {"x-ai-credits", "5x"}},
         ClaudeUsage{false, 2, 1, 0, std::nullopt}},
        {"unlimited only for 1",
         H{{"x-ai-remaining", "1"}, {"x-ai-allowance", "2"}, {"x-ai-unlimited", "true"}},
         ClaudeUsage{false, 2, 1, 0, std::nullopt}},
        {"unlimited", H{{"x-ai-remaining", "1"}, {"x-ai-allowance", "2"}, {"x-ai-unlimited", "1"}},
         ClaudeUsage{true, 2, 1, 0, std::nullopt}},
    };
    for (const auto &c : headers)
        EXPECT_EQ(ClaudeClient::usageFromHeaders(c.headers), c.usage) << c.name;

    const struct
    {
        const char *text;
        std::optional<qint64> value;
    } integers[] = {{"12", 12},
                    {"+5", 5},
                    {"-7", -7},
                    {"12 ", std::nullopt},
                    {" 1", std::nullopt},
                    {"", std::nullopt},
                    {"+", std::nullopt},
                    {"1e3", std::nullopt},
                    {"9223372036854775807", std::numeric_limits<qint64>::max()},
                    {"-9223372036854775808", std::numeric_limits<qint64>::min()},
                    {"9223372036854775808", std::nullopt}};
    for (const auto &c : integers)
        EXPECT_EQ(ClaudeClient::strictInteger(c.text), c.value) << c.text;
}

TEST(ClaudeProtocolTest, FailedAsksAreReadFromTheirBodies)
{
    const struct
    {
        const char *name;
        int status;
        QJsonObject body;
        ClaudeError error;
    } cases[] = {
        {"busy", 503, json(R"({"error":"busy"})"), ClaudeError::busy()},
        {"a body that is not JSON", 500, {}, ClaudeError::http(500, {})},
        {"an error of another kind", 400, json(R"({"error":"bad_request"})"),
         ClaudeError::http(400, "bad_request")},
        {"an error that is not text", 418, json(R"({"error":3})"), ClaudeError::http(418, {})},
        {"the limit with figures", 429, json(R"({"error":"limit_reached","allowance":60,"remaining":0})"),
         ClaudeError::limitReached(ClaudeUsage{false, 60, 0, 0, std::nullopt})},
        {"the limit without figures", 429, json(R"({"error":"limit_reached"})"),
         ClaudeError::limitReached({})},
        {"a key refused", 401, json(R"({"error":"invalid_key"})"), ClaudeError::keyRefused(401)},
        {"a key wanted", 403, {}, ClaudeError::keyRefused(403)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClaudeClient::errorFromBody(c.status, c.body), c.error) << c.name;
}

TEST(ClaudeProtocolTest, EveryErrorAndSummaryReadsAsTheUserSeesIt)
{
    const QDateTime firstOfMay(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC);
    const struct
    {
        ClaudeError error;
        const char *text;
    } errors[] = {
        {ClaudeError::limitReached({}), "You're out of Ask Claude questions."},
        {ClaudeError::limitReached(ClaudeUsage{false, 0, 0, 3, {}}), "You're out of Ask Claude questions."},
        {ClaudeError::limitReached(ClaudeUsage{false, 60, 0, 0, {}}),
         "You've used this month's 60 questions."},
        {ClaudeError::limitReached(ClaudeUsage{false, 60, 0, 0, firstOfMay}),
         "You've used this month's 60 questions. They reset on May 1."},
        {ClaudeError::http(500, {}), "Ask Claude failed (500)."},
        {ClaudeError::http(0, "Connection closed"), "Ask Claude failed (0): Connection closed"},
        {ClaudeError::refused({}), "Claude declined this request."},
        {ClaudeError::refused("unsafe"), "Claude declined this request: unsafe"},
        {ClaudeError::busy(),
         "Claude is busy right now. Try again in a moment; this question wasn't counted."},
        {ClaudeError::offline(), "Couldn't reach the Quillo server. Check your connection and try again."},
        {ClaudeError::keyRefused(401),
         "The Quillo server didn't accept your account key (401). Add or correct "
         "it in Settings › Claude, under Account key."},
    };
    for (const auto &c : errors)
        EXPECT_EQ(c.error.description(), QString::fromUtf8(c.text));

    const struct
    {
        ClaudeUsage usage;
        const char *text;
    } summaries[] = {
        {{false, 60, 12, 5, {}}, "12 of 60 questions left this month, plus 5 extra"},
        {{false, 60, 12, 0, {}}, "12 of 60 questions left this month"},
        {{true, 60, 12, 5, {}}, "Unlimited questions"},
        {{false, 0, 0, 0, {}}, "No monthly questions"},
        {{false, 0, 0, 1, {}}, "No monthly questions, plus 1 extra"},
        {{false, 10000, 2500, 0, {}}, "2500 of 10000 questions left this month"},
    };
    for (const auto &c : summaries)
        EXPECT_EQ(c.usage.summary(), QString::fromUtf8(c.text));
}

TEST(ClaudeProtocolTest, TheResetDayIsTheSameInEveryTimeZone)
{
    const QDateTime midnight(QDate(2026, 7, 1), QTime(0, 0), Qt::UTC);
    const QByteArray zone = qgetenv("TZ");
    for (const char *tz : {"America/Los_Angeles", "Asia/Tokyo", "UTC"}) {
        qputenv("TZ", tz);
        tzset();
        EXPECT_EQ(ClaudeUsage::resetDateText(midnight), QStringLiteral("July 1")) << tz;
    }
    qputenv("TZ", zone);
    tzset();
}

TEST(ClaudeProtocolTest, TheBodyCarriesAKeyOnlyWhenOneIsStored)
{
    EXPECT_EQ(ClaudeClient::requestFields("m", std::nullopt), json(R"({"machine":"m"})"));
    EXPECT_EQ(ClaudeClient::requestFields("m", QStringLiteral("k")), json(R"({"machine":"m","key":"k"})"));
}

TEST(ClaudeProtocolTest, TheConversationKeepsItsShapeAcrossFailures)
{
    ClaudeConversation convo;
    const QJsonObject image{{"type", "image"}};
    convo.addFirstQuestion(image, "q1");
    EXPECT_EQ(convo.messages(),
              QJsonDocument::fromJson(
                  R"([{"role":"user","content":[{"type":"image"},{"type":"text","text":"q1"}]}])")
                  .array());
    EXPECT_FALSE(convo.dropLastAnswer().has_value()) << "the last message is a question";
    convo.addAnswer(blocks(R"([{"type":"text","text":"a1"}])"));
    convo.dropUnansweredQuestion();
    EXPECT_EQ(convo.messages().size(), 2) << "an answer is not an unanswered question";
    convo.addQuestion("q2");
    convo.dropUnansweredQuestion();
    EXPECT_EQ(convo.messages().size(), 2);
    const std::optional<QJsonObject> answer = convo.dropLastAnswer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->value("role").toString(), "assistant");
    convo.addFirstQuestion(image, "again");
    EXPECT_EQ(convo.messages().size(), 1) << "a first question replaces everything";
}

QImage noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

TEST(ClaudeProtocolTest, TheImageBlockIsBoundedInSideAndBytes)
{
    QImage wide(4000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const ClaudeImageBlock::Encoded png = ClaudeImageBlock::encode(wide);
    EXPECT_EQ(png.size, QSize(2000, 500));
    EXPECT_EQ(png.mediaType, "image/png");
    EXPECT_TRUE(png.bytes.startsWith("\x89PNG"));

    // Noise does not compress: over the limit as PNG, the JPEG shrinks by a quarter until the shorter side
    // falls below 65 pixels.
    const ClaudeImageBlock::Encoded jpeg = ClaudeImageBlock::encode(noise({400, 100}), 64);
    EXPECT_EQ(jpeg.mediaType, "image/jpeg");
    EXPECT_EQ(jpeg.size, QSize(225, 56)) << "400x100 -> 300x75 -> 225x56, then 56 < 65 stops";
    EXPECT_TRUE(jpeg.bytes.startsWith("\xff\xd8"));

    const QJsonObject block = ClaudeImageBlock::block(png);
    EXPECT_EQ(block.value("type").toString(), "image");
    const QJsonObject source = block.value("source").toObject();
    EXPECT_EQ(source.value("type").toString(), "base64");
    EXPECT_EQ(source.value("media_type").toString(), "image/png");
    const QString data = source.value("data").toString();
    EXPECT_FALSE(data.contains(u'\n'));
    EXPECT_EQ(QByteArray::fromBase64(data.toLatin1()), png.bytes);
}

} // namespace
} // namespace quillo
