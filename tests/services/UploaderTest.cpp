// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The uploader against a loopback stand-in for the maker's server: what it sends, what the user sees, what
// lands on the clipboard and in the history, and what it refuses to do.
#include "services/Uploader.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/LibraryQuestion.h"
#include "services/MachineIdentifier.h"
#include "support/FakeApiServer.h"
#include "support/FakeDesktopLauncher.h"
#include "support/FakeHistoryService.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "support/MemorySecretStore.h"
#include "support/WaitUntil.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTemporaryDir>

namespace quillo {
namespace {

using test::FakeApiServer;

constexpr auto canaryKey = "canary-key-7f3a9c";

// The toast breaks its lines itself; the words are what counts.
std::string joined(const QStringList &texts)
{
    QStringList words;
    for (const QString &text : texts)
        words << text.simplified();
    return words.join(QStringLiteral(" | ")).toStdString();
}

class ScriptedQuestion final : public LibraryQuestion
{
public:
    explicit ScriptedQuestion(bool answer, int *asked) : m_answer(answer), m_asked(asked) {}
    bool ask() override
    {
        ++*m_asked;
        return m_answer;
    }

private:
    bool m_answer;
    int *m_asked;
};

class UploaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen());
        server.answer("/library/upload", {200, R"({"url":"https://library.quillo.invalid/s/1"})"});
    }

    void make(std::optional<QUrl> origin, bool questionAnswer = false)
    {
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
            .showCloudSettings = [this] { ++cloudSettingsShown; },
            .question = std::make_unique<ScriptedQuestion>(questionAnswer, &questionsAsked),
        });
    }
    void makeWithKey(const QString &key = QString::fromLatin1(canaryKey))
    {
        secrets.secrets.insert(QStringLiteral("account-key"), key);
        store.setValue(Uploader::providerKey, QStringLiteral("Quillo Library"));
        make(server.origin());
    }

    QString writeFile(const QString &name, qint64 size = 1000)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size)); // sparse: a 100 MB file costs no disk
        return path;
    }

    std::optional<QUrl> upload(const QString &path, std::optional<QUuid> historyID = std::nullopt)
    {
        QFuture<std::optional<QUrl>> done = uploader->uploadAndCopyLink(path, historyID);
        EXPECT_TRUE(test::waitUntil([&] { return done.isFinished(); }, 20'000));
        return done.isFinished() ? done.result() : std::nullopt;
    }

    // The toast's title and detail, as "title | detail".
    std::string toastTexts() const
    {
        QStringList texts;
        if (toast.current()) {
            for (const QLabel *label : toast.current()->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    texts << label->text();
            }
        }
        return joined(texts);
    }

    QTemporaryDir folder;
    FakeApiServer server;
    test::MemorySecretStore secrets;
    DefaultsStore store{folder.filePath(QStringLiteral("settings.json"))};
    CapturePreferences capturePrefs{store};
    ManualScheduler scheduler;
    test::FakeWindowSystem windows;
    ScreenToast toast{scheduler, windows};
    test::FakeHistoryService history;
    test::FakeDesktopLauncher launcher;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AccountKeyStore> accountKey;
    std::unique_ptr<Uploader> uploader;
    int cloudSettingsShown = 0;
    int questionsAsked = 0;
};

TEST_F(UploaderTest, ProviderAndConfiguredFollowTheStoredChoiceAndTheKey)
{
    const struct
    {
        const char *name;
        std::optional<QString> stored;
        bool key;
        bool asked;
        UploadProvider provider;
        bool configured;
    } cases[] = {
        {"nothing", std::nullopt, false, false, UploadProvider::none, false},
        {"off", QStringLiteral("Off"), true, true, UploadProvider::none, false},
        {"library without key", QStringLiteral("Quillo Library"), false, false, UploadProvider::library,
         false},
        {"library with key", QStringLiteral("Quillo Library"), true, false, UploadProvider::library, true},
        {"key, asked, nothing stored", std::nullopt, true, true, UploadProvider::library, true},
        {"key, not asked", std::nullopt, true, false, UploadProvider::none, false},
        {"unparsable is absent", QStringLiteral("Dropbox"), true, true, UploadProvider::library, true},
        {"s3 without a bucket", QStringLiteral("S3-compatible"), true, true, UploadProvider::s3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        secrets.secrets.clear();
        store.remove(Uploader::providerKey);
        if (c.stored)
            store.setValue(Uploader::providerKey, *c.stored);
        store.setValue(Uploader::libraryUploadAskedKey, c.asked);
        if (c.key)
            secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("k"));
        make(server.origin());
        EXPECT_EQ(uploader->currentProvider(), c.provider);
        EXPECT_EQ(uploader->isConfigured(), c.configured);
    }
}

TEST_F(UploaderTest, SendsTheFileWithItsHeadersAndCopiesTheLink)
{
    makeWithKey();
    const QUuid item = QUuid::createUuid();
    const QString path = writeFile(QStringLiteral("Screen shot é.PNG"), 4096);

    const std::optional<QUrl> link = upload(path, item);

    ASSERT_EQ(link, QUrl("https://library.quillo.invalid/s/1"));
    ASSERT_EQ(server.requests.size(), 1);
    const FakeApiServer::Request &sent = server.requests.first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/library/upload");
    EXPECT_EQ(sent.headers.value("content-type"), "image/png");
    EXPECT_EQ(sent.headers.value("x-qlo-key"), canaryKey);
    EXPECT_EQ(sent.headers.value("x-qlo-machine"), MachineIdentifier::current().toLatin1());
    EXPECT_EQ(sent.headers.value("x-qlo-filename"), "Screen%20shot%20%C3%A9.PNG");
    EXPECT_EQ(sent.bodySize, 4096);
    EXPECT_EQ(toastTexts(), joined({QStringLiteral("Link copied"), link->toString()}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link->toString());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{*link});
    ASSERT_EQ(history.links.size(), 1);
    EXPECT_EQ(history.links.first(), qMakePair(item, *link));
}

TEST_F(UploaderTest, FailuresShowTheirMessageAndTouchNeitherClipboardNorHistory)
{
    using Response = FakeApiServer::Response;
    const QByteArray huge(ApiClient::maxResponseBytes + 10, 'x');
    const struct
    {
        const char *name;
        Response answer;
        QString detail;
    } cases[] = {
        {"storage full",
         {507, R"({"error":"storage_full"})"},
         QStringLiteral(
             "Your library is full (10 GB). Delete some uploads in your library, then try again.")},
        {"unknown code", {401, R"({"error":"bad_key"})"}, QStringLiteral("Upload failed (401). bad_key")},
        {"redirect is not followed",
         {302, "", "text/plain", {{"Location", "http://127.0.0.1:1/library/upload"}}},
         QStringLiteral("Upload failed (302). ")},
        {"answer over 1 MiB", {200, huge}, QStringLiteral("The upload finished but no link was returned.")},
        {"link not a web address",
         {200, R"({"url":"file:///etc/passwd"})"},
         QStringLiteral("The upload finished but no link was returned.")},
    };
    makeWithKey();
    const QString path = writeFile(QStringLiteral("a.png"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        server.answer("/library/upload", c.answer);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        EXPECT_EQ(upload(path, QUuid::createUuid()), std::nullopt);
        EXPECT_EQ(server.requests.size(), 1);
        EXPECT_EQ(toastTexts(), joined({QStringLiteral("Upload failed"), c.detail}));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before");
        EXPECT_TRUE(history.links.isEmpty());
    }
}

TEST_F(UploaderTest, RefusalsSendNothing)
{
    makeWithKey();
    const struct
    {
        const char *name;
        QString path;
        QString detail;
    } cases[] = {
        {"bmp", writeFile(QStringLiteral("a.bmp")),
         QStringLiteral(
             "The library takes images, MP4 and MOV videos, and PDFs. This file isn't one of them.")},
        {"over 100 MB", writeFile(QStringLiteral("big.mp4"), 104'857'601),
         QStringLiteral("This file is larger than the library's 100 MB limit.")},
        {"vanished", folder.filePath(QStringLiteral("gone.png")),
         QStringLiteral("No such file or directory")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(upload(c.path), std::nullopt);
        EXPECT_EQ(toastTexts(), joined({QStringLiteral("Upload failed"), c.detail}));
    }
    EXPECT_TRUE(server.requests.isEmpty());

    // Exactly at the limit goes out whole.
    EXPECT_TRUE(upload(writeFile(QStringLiteral("limit.mp4"), 104'857'600)));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.first().bodySize, 104'857'600);
}

TEST_F(UploaderTest, ServerDownReadsOffline)
{
    makeWithKey();
    server.close();
    EXPECT_EQ(upload(writeFile(QStringLiteral("a.png"))), std::nullopt);
    EXPECT_EQ(toastTexts(), joined({QStringLiteral("Upload failed"),
                                    QStringLiteral("Couldn't reach the Quillo server. Check your connection "
                                                   "and try again.")}));
}

TEST_F(UploaderTest, NotSetUpOffersTheCloudSettings)
{
    make(server.origin());
    EXPECT_EQ(upload(writeFile(QStringLiteral("a.png"))), std::nullopt);
    EXPECT_EQ(toastTexts(),
              joined({QStringLiteral("Cloud upload isn't set up"), QStringLiteral("Settings › Cloud")}));
    QAbstractButton *setUp = toast.current()->findChild<QAbstractButton *>();
    ASSERT_NE(setUp, nullptr);
    setUp->click();
    EXPECT_EQ(cloudSettingsShown, 1);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(UploaderTest, CaptureUploadsItsMovieOrItsFile)
{
    makeWithKey();
    const QString movie = writeFile(QStringLiteral("rec.mov"), 300);
    const QString image = writeFile(QStringLiteral("shot.png"), 200);
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    CaptureResult::Fields fields;
    fields.fileURL = QUrl::fromLocalFile(image);
    fields.videoURL = QUrl::fromLocalFile(movie);
    auto result = CaptureResult::create(pixels, 1.0, CaptureResult::Kind::area, fields);
    QFuture<bool> done = uploader->uploadCapture(result);
    ASSERT_TRUE(test::waitUntil([&] { return done.isFinished(); }));
    EXPECT_TRUE(done.result());
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.first().bodySize, 300);
    EXPECT_EQ(server.requests.first().headers.value("content-type"), "video/quicktime");
}

TEST_F(UploaderTest, LibraryQuestionIsAskedOnceAndOnlyWithAKey)
{
    const struct
    {
        const char *name;
        bool key;
        std::optional<QString> stored;
        bool answer;
        int asked;
        std::optional<QString> providerAfter;
        bool afterUpload;
    } cases[] = {
        {"no key", false, std::nullopt, true, 0, std::nullopt, false},
        {"upload", true, std::nullopt, true, 1, QStringLiteral("Quillo Library"), true},
        {"upload over off", true, QStringLiteral("Off"), true, 1, QStringLiteral("Quillo Library"), true},
        {"not now", true, std::nullopt, false, 1, std::nullopt, false},
        {"s3 chosen", true, QStringLiteral("S3-compatible"), true, 0, QStringLiteral("S3-compatible"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        secrets.secrets.clear();
        store.remove(Uploader::providerKey);
        store.remove(Uploader::libraryUploadAskedKey);
        capturePrefs.setAfterUpload(false);
        if (c.key)
            secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("k"));
        if (c.stored)
            store.setValue(Uploader::providerKey, *c.stored);
        questionsAsked = 0;
        make(server.origin(), c.answer);
        uploader->askLibraryUploadOnce();
        uploader->askLibraryUploadOnce();
        EXPECT_EQ(questionsAsked, c.asked);
        EXPECT_EQ(store.stringValue(Uploader::providerKey), c.providerAfter);
        EXPECT_EQ(capturePrefs.afterUpload(), c.afterUpload);
        EXPECT_EQ(store.boolValue(Uploader::libraryUploadAskedKey), c.key);
    }
}

TEST_F(UploaderTest, OpenLibrarySignsInOrFallsBackToThePlainPage)
{
    makeWithKey();
    server.answer("/library/login-link", {200, R"({"url":"https://library.quillo.invalid/signed-in"})"});
    uploader->openLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !launcher.opened.isEmpty(); }));
    EXPECT_EQ(launcher.opened.takeFirst(), u"https://library.quillo.invalid/signed-in");
    const QJsonObject fields = QJsonDocument::fromJson(server.requests.last().body).object();
    EXPECT_EQ(fields.value(QStringLiteral("key")).toString(), QString::fromLatin1(canaryKey));
    EXPECT_EQ(fields.value(QStringLiteral("machine")).toString(), MachineIdentifier::current());

    server.answer("/library/login-link", {201, R"({"url":"https://library.quillo.invalid/signed-in"})"});
    uploader->openLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !launcher.opened.isEmpty(); }));
    EXPECT_EQ(launcher.opened.takeFirst(), server.origin().toString() + QStringLiteral("/library"));
}

TEST_F(UploaderTest, TheKeyNeverReachesTheLogOrTheSettingsFile)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged << message; });
    QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
    makeWithKey();
    upload(writeFile(QStringLiteral("a.png")));
    server.answer("/library/upload", {500, R"({"error":"x"})"});
    upload(writeFile(QStringLiteral("b.png")));
    uploader->openLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 3; }));
    QFuture<QString> saved = uploader->saveAccountKey(QStringLiteral("second-canary-key"));
    ASSERT_TRUE(test::waitUntil([&] { return saved.isFinished(); }));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    ASSERT_TRUE(store.flush());
    QFile settings(store.path());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    for (const char *canary : {canaryKey, "second-canary-key"}) {
        SCOPED_TRACE(canary);
        EXPECT_FALSE(written.contains(canary));
        for (const QString &line : logged)
            EXPECT_FALSE(line.contains(QString::fromLatin1(canary))) << line.toStdString();
    }
}

} // namespace
} // namespace quillo
