// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the online services that need no server: names, types, limits, links and answers.
#include "core/UploadProvider.h"
#include "services/ApiClient.h"
#include "services/ApiEndpoint.h"
#include "services/LibraryUploader.h"
#include "services/MachineIdentifier.h"
#include "services/SafeLink.h"
#include "services/UploadError.h"
#include "services/UploadFormats.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace quillo {
namespace {

TEST(UploadProviderTest, ParsesOnlyTheExactRawValues)
{
    const struct
    {
        const char *stored;
        std::optional<UploadProvider> parsed;
    } cases[] = {
        {"Off", UploadProvider::none},
        {"Quillo Library", UploadProvider::library},
        {"S3-compatible", UploadProvider::s3},
        {"Custom endpoint", UploadProvider::custom},
        {"off", std::nullopt},
        {"Quillo", std::nullopt},
        {"Quillo Library ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(UploadProviders::parse(QString::fromUtf8(c.stored)), c.parsed);
    }
    for (UploadProvider provider : UploadProviders::all)
        EXPECT_EQ(UploadProviders::parse(UploadProviders::rawValue(provider)), provider);
}

TEST(UploadFormatsTest, MapsExtensionsToTypesAndTheLibraryTakesAllButUnknown)
{
    const struct
    {
        const char *extension;
        const char *type;
    } cases[] = {
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"heic", "image/heic"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"pdf", "application/pdf"},
        {"mp4", "video/mp4"},
        {"mov", "video/quicktime"},
        {"PNG", "application/octet-stream"},
        {"bmp", "application/octet-stream"},
        {"", "application/octet-stream"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extension);
        const QString type = UploadFormats::contentType(QString::fromUtf8(c.extension));
        EXPECT_EQ(type, QString::fromUtf8(c.type));
        EXPECT_EQ(UploadFormats::libraryAccepts(type), type != u"application/octet-stream");
    }
    EXPECT_EQ(UploadFormats::contentTypeOfFile(QStringLiteral("/a/Shot.PNG")), u"image/png");
    EXPECT_EQ(UploadFormats::contentTypeOfFile(QStringLiteral("/a.b/README")), u"application/octet-stream");
}

TEST(UploadFormatsTest, EncodesFileNamesForTheHeader)
{
    const struct
    {
        const char *name;
        const char *encoded;
    } cases[] = {
        {"Screenshot 2025.png", "Screenshot%202025.png"},
        {"a-b_c.d~e.png", "a-b_c.d~e.png"},
        {"Büro €.png", "B%C3%BCro%20%E2%82%AC.png"},
        {"x/y:z\r\n.png", "x%2Fy%3Az%0D%0A.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UploadFormats::encodedFileName(QString::fromUtf8(c.name)), QByteArray(c.encoded));
    }
}

TEST(LibraryUploaderTest, RefusesBeforeAnyRequestTypeFirst)
{
    constexpr qint64 limit = 104'857'600;
    using K = UploadError::Kind;
    const struct
    {
        const char *name;
        bool hasKey;
        const char *file;
        qint64 size;
        std::optional<K> refusal;
    } cases[] = {
        {"no key", false, "a.png", 10, K::notConfigured},
        {"upper-case extension", true, "a.PNG", 10, std::nullopt},
        {"bmp", true, "a.bmp", 10, K::unsupportedType},
        {"no extension", true, "a", 10, K::unsupportedType},
        {"type before size", true, "a.bmp", limit + 1, K::unsupportedType},
        {"exactly the limit", true, "a.mp4", limit, std::nullopt},
        {"one byte over", true, "a.mp4", limit + 1, K::tooLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = LibraryUploader::refusal(c.hasKey, QString::fromUtf8(c.file), c.size);
        EXPECT_EQ(refusal.has_value(), c.refusal.has_value());
        if (refusal && c.refusal) {
            EXPECT_EQ(refusal->kind, *c.refusal);
        }
    }
}

TEST(LibraryUploaderTest, ReadsTheLinkOrTheErrorFromTheAnswer)
{
    using K = UploadError::Kind;
    const QByteArray plain(500, 'x');
    const struct
    {
        const char *name;
        ApiReply reply;
        std::optional<QUrl> link;
        UploadError error;
    } cases[] = {
        {"link", {200, R"({"url":"https://l.example/a"})"}, QUrl("https://l.example/a"), {}},
        {"201 link", {201, R"({"url":"https://l.example/b"})"}, QUrl("https://l.example/b"), {}},
        {"no url", {200, R"({"id":1})"}, std::nullopt, UploadError::of(K::noLink)},
        {"empty url", {200, R"({"url":""})"}, std::nullopt, UploadError::of(K::noLink)},
        {"url a number", {200, R"({"url":5})"}, std::nullopt, UploadError::of(K::noLink)},
        {"not http", {200, R"({"url":"file:///etc/passwd"})"}, std::nullopt, UploadError::of(K::noLink)},
        {"relative", {200, R"({"url":"/s/1"})"}, std::nullopt, UploadError::of(K::noLink)},
        {"not json", {200, "https://l.example/a"}, std::nullopt, UploadError::of(K::noLink)},
        {"too large", {413, R"({"error":"too_large"})"}, std::nullopt, UploadError::of(K::tooLarge)},
        {"type", {415, R"({"error":"unsupported_type"})"}, std::nullopt, UploadError::of(K::unsupportedType)},
        {"full", {507, R"({"error":"storage_full"})"}, std::nullopt, UploadError::of(K::storageFull)},
        {"other code", {401, R"({"error":"bad_key"})"}, std::nullopt, UploadError::http(401, "bad_key")},
        {"plain text", {500, plain}, std::nullopt, UploadError::http(500, QString::fromLatin1(plain))},
        {"bad utf-8", {500, "\xff\xfe"}, std::nullopt, UploadError::http(500, QString())},
        {"redirect", {302, ""}, std::nullopt, UploadError::http(302, QString())},
        {"no answer", {0, std::nullopt}, std::nullopt, UploadError::of(K::offline)},
        {"cut off", {200, std::nullopt, true}, std::nullopt, UploadError::of(K::noLink)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const UploadOutcome outcome = LibraryUploader::interpret(c.reply);
        if (c.link) {
            ASSERT_TRUE(std::holds_alternative<QUrl>(outcome));
            EXPECT_EQ(std::get<QUrl>(outcome), *c.link);
        } else {
            ASSERT_TRUE(std::holds_alternative<UploadError>(outcome));
            EXPECT_EQ(std::get<UploadError>(outcome), c.error);
        }
    }
}

TEST(UploadErrorTest, HttpMessageKeepsTheFirst200Graphemes)
{
    // "e" + combining acute is one user-perceived character of two code units.
    QString accented;
    for (int i = 0; i < 250; ++i)
        accented += QStringLiteral("e\u0301");
    const QString message = UploadError::http(403, accented).message();
    EXPECT_TRUE(message.startsWith(u"Upload failed (403). "));
    EXPECT_EQ(message.mid(21), accented.left(400));
    EXPECT_EQ(UploadError::http(500, QStringLiteral("short")).message(), u"Upload failed (500). short");
    EXPECT_EQ(firstGraphemes(QStringLiteral("👍🏽👍🏽👍🏽"), 2),
              QStringLiteral("👍🏽👍🏽"));
    EXPECT_EQ(UploadError::of(UploadError::Kind::offline).message(),
              u"Couldn't reach the Quillo server. Check your connection and try again.");
    EXPECT_EQ(UploadError::of(UploadError::Kind::tooLarge).message(),
              u"This file is larger than the library's 100 MB limit.");
}

TEST(ApiClientTest, LoginLinkOnlyFromA200WithAnHttpAddress)
{
    const struct
    {
        const char *name;
        ApiReply reply;
        std::optional<QUrl> link;
    } cases[] = {
        {"200", {200, R"({"url":"https://l.example/in"})"}, QUrl("https://l.example/in")},
        {"201", {201, R"({"url":"https://l.example/in"})"}, std::nullopt},
        {"a number", {200, R"({"url":12})"}, std::nullopt},
        {"empty", {200, R"({"url":""})"}, std::nullopt},
        {"javascript", {200, R"j({"url":"javascript:alert(1)"})j"}, std::nullopt},
        {"array", {200, R"(["https://l.example/in"])"}, std::nullopt},
        {"no body", {200, std::nullopt}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApiClient::loginLinkFrom(c.reply), c.link);
    }
}

TEST(ApiEndpointTest, TestAddressesOnlyOnLoopbackAndOnlyInTestBuilds)
{
    const QString builtIn = QStringLiteral("https://api.quillo.invalid");
    const struct
    {
        const char *name;
        std::optional<QString> override;
        bool testBuild;
        std::optional<QUrl> origin;
    } cases[] = {
        {"no override", std::nullopt, true, QUrl(builtIn)},
        {"loopback ip", QStringLiteral("http://127.0.0.1:8080"), true, QUrl("http://127.0.0.1:8080")},
        {"localhost", QStringLiteral("http://localhost:9"), true, QUrl("http://localhost:9")},
        {"ipv6 loopback", QStringLiteral("http://[::1]:9"), true, QUrl("http://[::1]:9")},
        {"release build ignores it", QStringLiteral("http://127.0.0.1:8080"), false, QUrl(builtIn)},
        {"another host disables", QStringLiteral("https://evil.example"), true, std::nullopt},
        {"a path disables", QStringLiteral("http://127.0.0.1:8/x"), true, std::nullopt},
        {"ftp disables", QStringLiteral("ftp://127.0.0.1"), true, std::nullopt},
        {"empty disables", QString(), true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApiEndpoint::resolve(builtIn, c.override, c.testBuild), c.origin);
    }
    EXPECT_FALSE(ApiEndpoint::resolve(QStringLiteral("http://api.quillo.invalid"), std::nullopt, false));
    EXPECT_EQ(ApiEndpoint::endpoint(QUrl(builtIn), QStringLiteral("library/upload")),
              QUrl("https://api.quillo.invalid/library/upload"));
}

TEST(SafeLinkTest, OnlyAbsoluteWebAddressesWithAHost)
{
    const struct
    {
        const char *text;
        bool accepted;
    } cases[] = {
        {"https://l.example/a", true}, {"http://l.example", true},     {"HTTPS://l.example/a", true},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"https:///nohost", false},
        {"//l.example/a", false},      {"l.example/a", false},         {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SafeLink::fromText(QString::fromUtf8(c.text)).has_value(), c.accepted);
    }
}

TEST(MachineIdentifierTest, Is64LowerHexDigitsAndStable)
{
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    const QString a = MachineIdentifier::fromMachineId("0123456789abcdef0123456789abcdef\n");
    EXPECT_TRUE(hex.match(a).hasMatch()) << a.toStdString();
    EXPECT_EQ(a, MachineIdentifier::fromMachineId("0123456789abcdef0123456789abcdef"));
    EXPECT_NE(a, MachineIdentifier::fromMachineId("fedcba9876543210fedcba9876543210"));
    // Without a machine id each call stands on a fresh random one; the process keeps the first.
    EXPECT_NE(MachineIdentifier::fromMachineId({}), MachineIdentifier::fromMachineId({}));
    EXPECT_TRUE(hex.match(MachineIdentifier::current()).hasMatch());
    EXPECT_EQ(MachineIdentifier::current(), MachineIdentifier::current());
    EXPECT_EQ(MachineIdentifier::digestHexString(QByteArray("\x00\xab\x0f", 3)), u"00ab0f");
}

} // namespace
} // namespace quillo
