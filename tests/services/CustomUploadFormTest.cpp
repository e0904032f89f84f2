// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The custom endpoint's request and answer: the multipart bytes, the user's header lines and where the
// link is found.
#include "services/CustomUploadForm.h"
#include "services/MultipartFileDevice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace quillo {
namespace {

using Headers = CustomUploadForm::Headers;

TEST(CustomUploadForm, MultipartBytesAreExact)
{
    const QString boundary = QStringLiteral("Quillo-0F6C2E8A-1111-4222-8333-944455556666");
    const QByteArray body =
        CustomUploadForm::bodyPrefix(boundary, QStringLiteral("file"), QStringLiteral("shot.png"),
                                     QStringLiteral("image/png")) +
        "PIXELS" + CustomUploadForm::bodySuffix(boundary);
    EXPECT_EQ(body,
              QByteArrayLiteral("--Quillo-0F6C2E8A-1111-4222-8333-944455556666\r\n"
                                "Content-Disposition: form-data; name=\"file\"; filename=\"shot.png\"\r\n"
                                "Content-Type: image/png\r\n"
                                "\r\n"
                                "PIXELS\r\n"
                                "--Quillo-0F6C2E8A-1111-4222-8333-944455556666--\r\n"));

    // Names from other programs cannot close the quotes or start a header line of their own.
    EXPECT_EQ(CustomUploadForm::escapedFormName(QStringLiteral("a\"b\r\nContent-Type: x.png")),
              "a%22b%0D%0AContent-Type: x.png");
    EXPECT_EQ(CustomUploadForm::escapedFormName(QStringLiteral("Écran 1.png")), "Écran 1.png");

    const QString fresh = CustomUploadForm::newBoundary();
    EXPECT_TRUE(fresh.startsWith(u"Quillo-"));
    EXPECT_EQ(fresh.size(), 7 + 36);
    EXPECT_EQ(fresh.mid(7), fresh.mid(7).toUpper());
    EXPECT_NE(fresh, CustomUploadForm::newBoundary());
}

TEST(CustomUploadForm, TheDeviceReadsPrefixFileAndSuffixInAnyChunks)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f.bin"));
    QByteArray content;
    for (int i = 0; i < 70'000; ++i)
        content += char(i * 7);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const QByteArray whole = "HEAD" + content + "TAIL";
    for (const qint64 chunk : {qint64(1), qint64(3), qint64(4096), qint64(1 << 20)}) {
        SCOPED_TRACE(chunk);
        MultipartFileDevice device("HEAD", path, "TAIL");
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        EXPECT_EQ(device.size(), whole.size());
        QByteArray read;
        while (!device.atEnd()) {
            const QByteArray piece = device.read(chunk);
            ASSERT_FALSE(piece.isEmpty());
            read += piece;
        }
        EXPECT_EQ(read, whole);
        // Qt rewinds the body when a connection has to be opened again.
        ASSERT_TRUE(device.seek(2));
        EXPECT_EQ(device.read(6), whole.mid(2, 6));
        ASSERT_TRUE(device.seek(whole.size() - 6));
        EXPECT_EQ(device.readAll(), whole.right(6));
    }

    MultipartFileDevice missing("HEAD", folder.filePath(QStringLiteral("gone")), "TAIL");
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_FALSE(missing.errorString().isEmpty());
}

TEST(CustomUploadForm, HeaderLines)
{
    const Headers base{{"Content-Type", "multipart/form-data; boundary=B"}};
    const QString ls(QChar(0x2028));
    const struct
    {
        const char *name;
        QString lines;
        Headers headers;
    } cases[] = {
        {"one header",
         QStringLiteral("Authorization: Bearer x"),
         {base.first(), {"Authorization", "Bearer x"}}},
        {"no colon", QStringLiteral("Authorization Bearer x"), base},
        {"empty name", QStringLiteral(": value"), base},
        {"colons before the name are skipped", QStringLiteral("::X-Key: v"), {base.first(), {"X-Key", "v"}}},
        {"empty value is kept", QStringLiteral("X-Empty:   "), {base.first(), {"X-Empty", ""}}},
        {"second colon belongs to the value",
         QStringLiteral("X-Time: 12:30:00"),
         {base.first(), {"X-Time", "12:30:00"}}},
        {"spaces and tabs trimmed", QStringLiteral(" \tX-A \t:\t b c \t"), {base.first(), {"X-A", "b c"}}},
        {"CR LF lines", QStringLiteral("X-A: 1\r\nX-B: 2\r\n"), {base.first(), {"X-A", "1"}, {"X-B", "2"}}},
        {"lone CR and line separator",
         QStringLiteral("X-A: 1\rX-B: 2") + ls + QStringLiteral("X-C: 3"),
         {base.first(), {"X-A", "1"}, {"X-B", "2"}, {"X-C", "3"}}},
        {"empty lines dropped", QStringLiteral("\n\nX-A: 1\n\n"), {base.first(), {"X-A", "1"}}},
        {"Content-Type replaced where it stands",
         QStringLiteral("content-type: text/plain\nX-A: 1"),
         {{"content-type", "text/plain"}, {"X-A", "1"}}},
        {"a later line replaces an earlier one",
         QStringLiteral("X-A: 1\nx-a: 2"),
         {base.first(), {"x-a", "2"}}},
        {"a name that is no token", QStringLiteral("Bad Name: x\nX-Ok: y"), {base.first(), {"X-Ok", "y"}}},
        {"non-ASCII value as UTF-8", QStringLiteral("X-Name: Zoë"), {base.first(), {"X-Name", "Zo\xc3\xab"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CustomUploadForm::withHeaderLines(base, c.lines), c.headers);
    }
}

TEST(CustomUploadForm, LinkFromTheAnswer)
{
    const struct
    {
        const char *name;
        QByteArray body;
        QString path;
        std::optional<QString> link;
    } cases[] = {
        {"default member", R"({"url":"https://i.example.com/a.png"})", QStringLiteral("url"),
         QStringLiteral("https://i.example.com/a.png")},
        {"dotted path", R"({"data":{"url":"https://i.example.com/b"}})", QStringLiteral("data.url"),
         QStringLiteral("https://i.example.com/b")},
        {"index into an array",
         R"({"files":[{"url":"https://i.example.com/0"},{"url":"https://i.example.com/1"}]})",
         QStringLiteral("files.1.url"), QStringLiteral("https://i.example.com/1")},
        {"top-level array", R"([{"url":"https://i.example.com/t"}])", QStringLiteral("0.url"),
         QStringLiteral("https://i.example.com/t")},
        {"index past the end", R"({"files":[{"url":"https://i.example.com/0"}]})",
         QStringLiteral("files.1.url"), std::nullopt},
        {"negative index", R"({"files":[{"url":"https://i.example.com/0"}]})", QStringLiteral("files.-1.url"),
         std::nullopt},
        {"digits on an object name a member", R"({"files":{"0":{"url":"https://i.example.com/m"}}})",
         QStringLiteral("files.0.url"), QStringLiteral("https://i.example.com/m")},
        {"empty pieces dropped", R"({"data":{"url":"https://i.example.com/e"}})",
         QStringLiteral(".data..url."), QStringLiteral("https://i.example.com/e")},
        {"member not a text", R"({"url":42})", QStringLiteral("url"), std::nullopt},
        {"text fallback with a line break", "https://i.example.com/plain\n", QStringLiteral("url"),
         QStringLiteral("https://i.example.com/plain")},
        {"text fallback with an empty path", R"({"url":"https://i.example.com/a"})", QString(), std::nullopt},
        {"JSON without the member falls back to the text", R"({"id":3})", QStringLiteral("url"),
         std::nullopt},
        {"a bare word is no link", "pending", QStringLiteral("url"), std::nullopt},
        {"a link without a host is none", R"({"url":"https:/nohost"})", QStringLiteral("url"), std::nullopt},
        {"no other schemes", R"({"url":"file:///etc/passwd"})", QStringLiteral("url"), std::nullopt},
        {"relative link", R"({"url":"/files/a.png"})", QStringLiteral("url"), std::nullopt},
        {"not UTF-8", QByteArray("https://i.example.com/\xff"), QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QUrl> link = CustomUploadForm::linkFromAnswer(c.body, c.path);
        ASSERT_EQ(link.has_value(), c.link.has_value());
        if (link) {
            EXPECT_EQ(link->toString(), *c.link);
        }
    }
}

} // namespace
} // namespace quillo
