// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Uploads to S3-compatible storage and to a custom endpoint, through the real uploader, against real
// servers on 127.0.0.1: an S3 server that checks every signature (@20minutes/s3rver on node) and a python
// endpoint whose multipart reader is the standard library's, not ours.
#include "core/CapturePreferences.h"
#include "core/DefaultsStore.h"
#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/LibraryQuestion.h"
#include "services/S3Uploader.h"
#include "services/UploadClient.h"
#include "services/Uploader.h"
#include "support/FakeDesktopLauncher.h"
#include "support/FakeHistoryService.h"
#include "support/FakeWindowSystem.h"
#include "support/LoopbackServerProcess.h"
#include "support/ManualScheduler.h"
#include "support/MemorySecretStore.h"
#include "support/WaitUntil.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"
#include "ui/StyledButton.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <regex>

namespace quillo {
namespace {

constexpr auto bucket = "quillo-test";

class NeverAsked final : public LibraryQuestion
{
public:
    bool ask() override { return false; }
};

class ProviderUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        api = std::make_unique<ApiClient>(origin);
        accountKey = std::make_unique<AccountKeyStore>(secrets);
        uploader = std::make_unique<Uploader>(Uploader::Dependencies{
            .api = *api,
            .accountKey = *accountKey,
            .secrets = secrets,
            .store = store,
            .capturePrefs = capturePrefs,
            .toast = toast,
            .history = history,
            .launcher = launcher,
            .pipeline = {},
            .showCloudSettings = {},
            .question = std::make_unique<NeverAsked>(),
        });
    }

    void startS3()
    {
        const QString data = folder.filePath(QStringLiteral("s3"));
        ASSERT_TRUE(s3.start(QStringLiteral(QUILLO_NODE), {QStringLiteral(QUILLO_S3RVER_DIR "/serve.js"),
                                                           data, QString::fromLatin1(bucket)}))
            << "the S3 test server did not start (make deps installs it into the build tree): "
            << s3.errors().toStdString();
    }

    void useS3(const QString &secret = QStringLiteral("S3RVER"))
    {
        S3Config config;
        config.endpoint = s3.origin().toString();
        config.bucket = QString::fromLatin1(bucket);
        config.accessKey = QStringLiteral("S3RVER");
        config.secretKey = secret;
        config.pathStyle = true;
        uploader->saveProvider(UploadProvider::s3);
        uploader->saveS3Config(config);
        ASSERT_TRUE(uploader->isConfigured());
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    std::optional<QUrl> upload(const QString &path)
    {
        QFuture<std::optional<QUrl>> done = uploader->uploadAndCopyLink(path, std::nullopt);
        EXPECT_TRUE(test::waitUntil([&] { return done.isFinished(); }, 30'000));
        return done.isFinished() ? done.result() : std::nullopt;
    }

    QByteArray fetch(const QUrl &url, int *status = nullptr)
    {
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        EXPECT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 20'000));
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }

    // The toast's title and detail, as "title | detail".
    std::string toastTexts() const
    {
        QStringList texts;
        if (toast.current()) {
            for (const QLabel *label : toast.current()->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    texts << label->text().simplified();
            }
        }
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    QTemporaryDir folder;
    test::LoopbackServerProcess s3;
    test::MemorySecretStore secrets;
    DefaultsStore store{folder.filePath(QStringLiteral("settings.json"))};
    CapturePreferences capturePrefs{store};
    ManualScheduler scheduler;
    test::FakeWindowSystem windows;
    ScreenToast toast{scheduler, windows};
    test::FakeHistoryService history;
    test::FakeDesktopLauncher launcher;
    // The maker's server; none in most tests.
    std::optional<QUrl> origin;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AccountKeyStore> accountKey;
    std::unique_ptr<Uploader> uploader;
};

TEST_F(ProviderUploadTest, S3PutStoresTheBytesUnderARandomNameAndCopiesTheLink)
{
    startS3();
    useS3();
    QByteArray content;
    for (int i = 0; i < 300'000; ++i)
        content += char(i % 251);
    const QString path = writeFile(QStringLiteral("Screen Shot.PNG"), content);

    const std::optional<QUrl> link = upload(path);

    ASSERT_TRUE(link) << toastTexts();
    const QString prefix =
        s3.origin().toString() + u'/' + QString::fromLatin1(bucket) + QStringLiteral("/quillo/");
    EXPECT_TRUE(link->toString().startsWith(prefix)) << link->toString().toStdString();
    const QString name = link->toString().mid(prefix.size());
    EXPECT_EQ(name.size(), 12 + 4);
    EXPECT_TRUE(name.endsWith(u".png"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link->toString());
    int status = 0;
    EXPECT_EQ(fetch(*link, &status), content);
    EXPECT_EQ(status, 200);
}

TEST_F(ProviderUploadTest, TheLinkShowsDecodedAndIsCopiedEncoded)
{
    startS3();
    useS3();
    S3Config config = uploader->loadS3Config();
    config.prefix = QStringLiteral("my shots/ü/");
    uploader->saveS3Config(config);
    const std::optional<QUrl> link = upload(writeFile(QStringLiteral("a.png"), "pixels"));
    ASSERT_TRUE(link) << toastTexts();
    const QString encoded = link->toString(QUrl::FullyEncoded);
    EXPECT_TRUE(encoded.contains(u"/my%20shots/%C3%BC/")) << encoded.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), encoded);
    EXPECT_NE(toastTexts().find("/my shots/ü/"), std::string::npos) << toastTexts();

    // An escape that would hide a line break or a direction mark is shown as it is.
    const QUrl tricky(QStringLiteral("https://a.example/x%0Ay%E2%80%AEz"), QUrl::StrictMode);
    EXPECT_EQ(Uploader::readableLink(tricky), tricky.toString(QUrl::FullyEncoded));
    EXPECT_EQ(Uploader::readableLink(QUrl(QStringLiteral("https://a.example/%C3%BC%20b"))),
              u"https://a.example/ü b");
}

TEST_F(ProviderUploadTest, AServerThatNeverAnswersIsToldInWords)
{
    // Takes the connection and says nothing.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    UploadClient client;
    auto body = std::make_unique<QBuffer>();
    body->setData("bytes");
    ASSERT_TRUE(body->open(QIODevice::ReadOnly));
    QFuture<ApiReply> sent =
        client.send("PUT", QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.serverPort())), {},
                    std::move(body), 300);
    ASSERT_TRUE(test::waitUntil([&] { return sent.isFinished(); }, 20'000));
    EXPECT_FALSE(sent.result().reached());
    EXPECT_EQ(sent.result().transportError,
              QStringLiteral("The server did not answer within %1 s.").arg(QLocale().toString(0.3)));
}

TEST_F(ProviderUploadTest, AnUploadShowsItsProgressAndCanBeCancelled)
{
    // A server that takes the connection but reads nothing: the body stops once the socket buffers are full.
    QTcpServer stalled;
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    const QUrl address(QStringLiteral("http://127.0.0.1:%1").arg(stalled.serverPort()));
    const QString path = writeFile(QStringLiteral("big.mov"), QByteArray(64 * 1000 * 1000, 'm'));
    for (const UploadProvider provider : {UploadProvider::custom, UploadProvider::library}) {
        SCOPED_TRACE(UploadProviders::rawValue(provider).toStdString());
        if (provider == UploadProvider::library) {
            secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("k"));
            origin = address;
            uploader.reset();
            SetUp();
            ASSERT_TRUE(test::waitUntil([&] { return accountKey->hasKey(); }));
        } else {
            CustomConfig config;
            config.url = address.toString() + QStringLiteral("/upload");
            uploader->saveCustomConfig(config);
        }
        uploader->saveProvider(provider);

        QFuture<std::optional<QUrl>> done = uploader->uploadAndCopyLink(path, std::nullopt);
        ASSERT_TRUE(
            test::waitUntil([&] { return toastTexts().find(" of 64.0 MB") != std::string::npos; }, 20'000))
            << toastTexts();
        EXPECT_EQ(toastTexts().rfind("Uploading… | big.mov — ", 0), 0u) << toastTexts();
        scheduler.advance(60'000);
        EXPECT_NE(toastTexts().find("Uploading…"), std::string::npos) << "stays while the upload runs";

        auto *cancel = toast.current()->findChild<StyledButton *>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        cancel->click();
        ASSERT_TRUE(test::waitUntil([&] { return done.isFinished(); }, 20'000));
        EXPECT_EQ(done.result(), std::nullopt);
        EXPECT_EQ(toastTexts(), "Upload cancelled");
    }
}

// Two uploads at once: one to an endpoint that stalls (it stays on its way), one to the S3 server. The toast
// counts them and names the newest; its Cancel stops that one alone, the other goes on and comes back on
// screen, and every ending is told.
TEST_F(ProviderUploadTest, CancelStopsTheUploadItsToastNamesAndEveryEndingIsTold)
{
    startS3();
    QTcpServer stalled;
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    CustomConfig custom;
    custom.url = QStringLiteral("http://127.0.0.1:%1/upload").arg(stalled.serverPort());
    uploader->saveCustomConfig(custom);
    uploader->saveProvider(UploadProvider::custom);
    const QString stalledFile = writeFile(QStringLiteral("big.mov"), QByteArray(64 * 1000 * 1000, 'm'));
    QFuture<std::optional<QUrl>> first = uploader->uploadAndCopyLink(stalledFile, std::nullopt);
    ASSERT_TRUE(
        test::waitUntil([&] { return toastTexts().find(" of 64.0 MB") != std::string::npos; }, 20'000))
        << toastTexts();

    useS3();
    const QByteArray content(2 * 1000 * 1000, 's');
    QFuture<std::optional<QUrl>> second =
        uploader->uploadAndCopyLink(writeFile(QStringLiteral("second.png"), content), std::nullopt);
    EXPECT_EQ(toastTexts().rfind("Uploading 2 files… | second.png", 0), 0u) << toastTexts();
    auto *cancel = toast.current()->findChild<StyledButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(test::waitUntil([&] { return second.isFinished(); }, 20'000));
    EXPECT_EQ(second.result(), std::nullopt);
    EXPECT_EQ(toastTexts(), "Upload cancelled") << "the ending of the one cancelled is told";
    EXPECT_FALSE(first.isFinished()) << "the other upload goes on";

    // A third, left alone, reaches the storage while the first is still on its way.
    QFuture<std::optional<QUrl>> third =
        uploader->uploadAndCopyLink(writeFile(QStringLiteral("third.png"), content), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return third.isFinished(); }, 30'000));
    ASSERT_TRUE(third.result()) << toastTexts();
    EXPECT_EQ(toastTexts().rfind("Link copied", 0), 0u) << toastTexts();
    EXPECT_EQ(fetch(*third.result()), content);
    EXPECT_FALSE(first.isFinished());

    // The first comes back on screen once the link has been read, with its own Cancel.
    ASSERT_TRUE(test::waitUntil([&] { return toastTexts().rfind("Uploading… | big.mov", 0) == 0; }, 10'000))
        << toastTexts();
    toast.current()->findChild<StyledButton *>()->click();
    ASSERT_TRUE(test::waitUntil([&] { return first.isFinished(); }, 20'000));
    EXPECT_EQ(first.result(), std::nullopt);
    // By now the network layer may have taken the whole body, and then the toast says it may be stored.
    EXPECT_EQ(toastTexts().rfind("Upload cancelled", 0), 0u) << toastTexts();
}

// Cancel pressed once the whole body has left: the answer is stopped, but the server may keep the file, and
// the toast says so rather than claiming nothing was stored.
TEST_F(ProviderUploadTest, CancelAfterTheWholeFileWasSentSaysItMayBeStored)
{
    // Reads every byte and never answers.
    QTcpServer swallowing;
    ASSERT_TRUE(swallowing.listen(QHostAddress::LocalHost));
    QObject::connect(&swallowing, &QTcpServer::newConnection, &swallowing, [&swallowing] {
        QTcpSocket *socket = swallowing.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    });
    CustomConfig custom;
    custom.url = QStringLiteral("http://127.0.0.1:%1/upload").arg(swallowing.serverPort());
    uploader->saveCustomConfig(custom);
    uploader->saveProvider(UploadProvider::custom);
    const QString path = writeFile(QStringLiteral("small.png"), QByteArray(300'000, 'p'));
    QFuture<std::optional<QUrl>> done = uploader->uploadAndCopyLink(path, std::nullopt);
    // "small.png — 300.3 kB of 300.3 kB": all of the form, prefix and suffix included.
    const std::regex allSent(R"(small\.png — (\S+ \S+) of \1$)");
    ASSERT_TRUE(test::waitUntil([&] { return std::regex_search(toastTexts(), allSent); }, 20'000))
        << toastTexts();
    toast.current()->findChild<StyledButton *>()->click();
    ASSERT_TRUE(test::waitUntil([&] { return done.isFinished(); }, 20'000));
    EXPECT_EQ(done.result(), std::nullopt);
    EXPECT_EQ(toastTexts(),
              "Upload cancelled | The whole file had reached the server, so it may be stored there.");
    scheduler.advance(5000);
    EXPECT_NE(toastTexts().find("may be stored"), std::string::npos) << "stays long enough to read";
}

TEST_F(ProviderUploadTest, S3RefusalsAndAStoppedServerReachTheUser)
{
    startS3();
    useS3(QStringLiteral("not-the-secret"));
    const QString path = writeFile(QStringLiteral("a.png"), "pixels");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    EXPECT_EQ(upload(path), std::nullopt);
    const std::string refused = toastTexts();
    EXPECT_EQ(refused,
              "Upload failed | The secret key does not match the access key. (SignatureDoesNotMatch)")
        << "the storage's XML answer in words";
    scheduler.advance(5000);
    EXPECT_EQ(toastTexts(), refused) << "a failure stays up long enough to read";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before");
    UploadClient client;
    S3Uploader provider(client);
    QFuture<UploadOutcome> sent = provider.upload(path, uploader->loadS3Config());
    ASSERT_TRUE(test::waitUntil([&] { return sent.isFinished(); }, 30'000));
    const UploadOutcome outcome = sent.result();
    const auto *error = std::get_if<UploadError>(&outcome);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->status, 403);
    EXPECT_EQ(error->kind, UploadError::Kind::refused);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before");

    s3.stop();
    useS3();
    EXPECT_EQ(upload(path), std::nullopt);
    EXPECT_EQ(toastTexts(), "Upload failed | Connection refused");
}

TEST_F(ProviderUploadTest, CustomEndpointSendsTheFormTheStandardLibraryReads)
{
    test::LoopbackServerProcess endpoint;
    ASSERT_TRUE(endpoint.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUILLO_MULTIPART_SERVER)}))
        << endpoint.errors().toStdString();
    CustomConfig config;
    config.url = endpoint.origin().toString() + QStringLiteral("/upload?via=test");
    config.fieldName = QStringLiteral("image");
    config.responsePath = QStringLiteral("data.url");
    config.headers = QStringLiteral("Authorization: Bearer x\r\nX-Trace: a:b:c\nbroken line\n");
    uploader->saveProvider(UploadProvider::custom);
    uploader->saveCustomConfig(config);
    ASSERT_TRUE(uploader->isConfigured());
    QByteArray content(200'000, 'q');
    content += "\r\n--Quillo-not-a-boundary\r\n";
    const QString path = writeFile(QStringLiteral("Window \"title\".png"), content);

    const std::optional<QUrl> link = upload(path);

    ASSERT_TRUE(link) << toastTexts();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(link->toString(), endpoint.origin().toString() + QStringLiteral("/files/") + digest);
    ASSERT_TRUE(test::waitUntil([&] { return !endpoint.lines().isEmpty(); }));
    const QJsonObject seen = QJsonDocument::fromJson(endpoint.lines().first()).object();
    EXPECT_EQ(seen.value(QStringLiteral("path")).toString(), u"/upload?via=test");
    const QJsonObject headers = seen.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("authorization")).toString(), u"Bearer x");
    EXPECT_EQ(headers.value(QStringLiteral("x-trace")).toString(), u"a:b:c");
    EXPECT_TRUE(headers.value(QStringLiteral("content-type"))
                    .toString()
                    .startsWith(u"multipart/form-data; boundary=Quillo-"));
    const QJsonArray parts = seen.value(QStringLiteral("parts")).toArray();
    ASSERT_EQ(parts.size(), 1);
    const QJsonObject part = parts.first().toObject();
    EXPECT_EQ(part.value(QStringLiteral("name")).toString(), u"image");
    EXPECT_EQ(part.value(QStringLiteral("filename")).toString(), u"Window %22title%22.png");
    EXPECT_EQ(part.value(QStringLiteral("content_type")).toString(), u"image/png");
    EXPECT_EQ(part.value(QStringLiteral("size")).toInt(), content.size());
    EXPECT_EQ(part.value(QStringLiteral("sha256")).toString(), digest);
    EXPECT_EQ(fetch(*link), content);
}

TEST_F(ProviderUploadTest, CustomEndpointAnswersThatBringNoLink)
{
    test::LoopbackServerProcess endpoint;
    ASSERT_TRUE(
        endpoint.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUILLO_MULTIPART_SERVER)}));
    CustomConfig config;
    config.url = endpoint.origin().toString() + QStringLiteral("/upload");
    config.responsePath = QStringLiteral("data.missing");
    uploader->saveProvider(UploadProvider::custom);
    uploader->saveCustomConfig(config);
    const QString path = writeFile(QStringLiteral("a.png"), "pixels");

    EXPECT_EQ(upload(path), std::nullopt);
    EXPECT_EQ(toastTexts(), "Upload failed | The upload finished but no link was returned.");

    // A header line that replaces the form's type leaves the endpoint without a part: its refusal shows.
    config.responsePath = QStringLiteral("data.url");
    config.headers = QStringLiteral("Content-Type: text/plain");
    uploader->saveCustomConfig(config);
    EXPECT_EQ(upload(path), std::nullopt);
    EXPECT_EQ(toastTexts(), "Upload failed | Upload failed (400). no file part");
}

TEST_F(ProviderUploadTest, ConfigurationsRoundTripWithSecretsOnlyInTheKeyring)
{
    S3Config s3Config;
    s3Config.bucket = QStringLiteral("b");
    s3Config.accessKey = QStringLiteral("a");
    s3Config.secretKey = QStringLiteral("s3-canary-secret");
    s3Config.prefix = QString();
    s3Config.publicRead = true;
    uploader->saveS3Config(s3Config);
    CustomConfig customConfig;
    customConfig.url = QStringLiteral("https://example.com/up");
    customConfig.headers = QStringLiteral("Authorization: Bearer header-canary");
    customConfig.responsePath = QString();
    uploader->saveCustomConfig(customConfig);

    EXPECT_EQ(uploader->loadS3Config(), s3Config);
    EXPECT_EQ(uploader->loadCustomConfig(), customConfig);
    EXPECT_FALSE(secrets.secrets.contains(QStringLiteral("s3-secret"))) << "kept in memory until stored";
    uploader->storeSecrets();
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("s3-secret")), u"s3-canary-secret");
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("custom-upload-headers")), customConfig.headers);
    ASSERT_TRUE(store.flush());
    QFile settings(store.path());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    EXPECT_FALSE(written.contains("canary"));
    EXPECT_TRUE(written.contains("\"s3Prefix\": \"\""));

    // A new uploader reads them back, the secrets from the keyring.
    uploader.reset();
    SetUp();
    ASSERT_TRUE(test::waitUntil([&] { return uploader->loadS3Config().secretKey == s3Config.secretKey; }));
    EXPECT_EQ(uploader->loadS3Config(), s3Config);
    EXPECT_EQ(uploader->loadCustomConfig(), customConfig);

    // An empty secret removes the item, and S3 is no longer set up.
    uploader->saveProvider(UploadProvider::s3);
    EXPECT_TRUE(uploader->isConfigured());
    s3Config.secretKey.clear();
    uploader->saveS3Config(s3Config);
    EXPECT_FALSE(uploader->isConfigured());
    uploader->storeSecrets();
    EXPECT_FALSE(secrets.secrets.contains(QStringLiteral("s3-secret")));
}

TEST_F(ProviderUploadTest, WhatCountsAsSetUp)
{
    const struct
    {
        const char *name;
        UploadProvider provider;
        std::function<void(S3Config &, CustomConfig &)> change;
        bool configured;
    } cases[] = {
        {"s3 complete", UploadProvider::s3, [](S3Config &, CustomConfig &) {}, true},
        {"s3 without secret", UploadProvider::s3, [](S3Config &s, CustomConfig &) { s.secretKey.clear(); },
         false},
        {"s3 endpoint not looked at", UploadProvider::s3,
         [](S3Config &s, CustomConfig &) { s.endpoint.clear(); }, true},
        {"s3 prefix that moves the object", UploadProvider::s3,
         [](S3Config &s, CustomConfig &) { s.prefix = QStringLiteral("../x/"); }, false},
        {"custom https", UploadProvider::custom, [](S3Config &, CustomConfig &) {}, true},
        {"custom ftp", UploadProvider::custom,
         [](S3Config &, CustomConfig &c) { c.url = QStringLiteral("ftp://example.com/up"); }, false},
        {"custom capital scheme", UploadProvider::custom,
         [](S3Config &, CustomConfig &c) { c.url = QStringLiteral("HTTPS://example.com/up"); }, false},
        {"custom empty", UploadProvider::custom, [](S3Config &, CustomConfig &c) { c.url.clear(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        S3Config s3Config;
        s3Config.bucket = QStringLiteral("b");
        s3Config.accessKey = QStringLiteral("a");
        s3Config.secretKey = QStringLiteral("s");
        CustomConfig customConfig;
        customConfig.url = QStringLiteral("https://example.com/up");
        c.change(s3Config, customConfig);
        uploader->saveProvider(c.provider);
        uploader->saveS3Config(s3Config);
        uploader->saveCustomConfig(customConfig);
        EXPECT_EQ(uploader->isConfigured(), c.configured);
    }
}

} // namespace
} // namespace quillo
