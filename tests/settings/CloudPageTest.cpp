// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Cloud page over the real uploader, an in-memory keyring and a loopback stand-in for the server.
#include "settings/CloudPage.h"
#include "core/CapturePreferences.h"
#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/TerminationSignals.h"
#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/LibraryQuestion.h"
#include "services/Uploader.h"
#include "settings/CustomEndpointGroup.h"
#include "settings/S3SettingsGroup.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "support/FakeApiServer.h"
#include "support/FakeDesktopLauncher.h"
#include "support/FakeHistoryService.h"
#include "support/FakeWindowSystem.h"
#include "support/LoopbackServerProcess.h"
#include "support/MemorySecretStore.h"
#include "support/WaitUntil.h"
#include "ui/HSegmented.h"
#include "ui/HToggle.h"
#include "ui/HUDWindow.h"
#include "ui/KitAppearance.h"
#include "ui/ScreenToast.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace quillo::test {
namespace {

class NeverAsked final : public LibraryQuestion
{
public:
    bool ask() override { return false; }
};

class CloudPageTest : public SettingsFixture
{
protected:
    CloudPageTest()
    {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        EXPECT_TRUE(server.listen());
        apiOrigin = server.origin();
        server.answer("/library/upload", {200, R"({"url":"https://library.quillo.invalid/s/test"})"});
    }

    void open()
    {
        api = std::make_unique<ApiClient>(apiOrigin);
        accountKey = std::make_unique<AccountKeyStore>(*keyring);
        uploader = std::make_unique<Uploader>(Uploader::Dependencies{
            .api = *api,
            .accountKey = *accountKey,
            .secrets = *keyring,
            .store = *store,
            .capturePrefs = prefs->capture(),
            .toast = screenToast,
            .history = history,
            .launcher = launcher,
            .pipeline = {},
            .showCloudSettings = {},
            .question = std::make_unique<NeverAsked>(),
        });
        shell.uploadService = uploader.get();
        page = std::make_unique<CloudPage>(context());
        page->resize(640, 600);
        page->show();
        // Focus moves, and with it the end of an edit, only in the active window.
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    void choose(UploadProvider provider)
    {
        page->providerPicker()->segments().at(static_cast<int>(provider))->click();
    }

    // Types into a field as the user does: focus, select what is there, type over it.
    static void typeInto(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }

    QLineEdit *s3Field(S3SettingsGroup::Field field) { return page->s3Group()->field(field); }

    void startS3()
    {
        ASSERT_TRUE(s3.start(QStringLiteral(QUILLO_NODE),
                             {QStringLiteral(QUILLO_S3RVER_DIR "/serve.js"),
                              runtime.filePath(QStringLiteral("s3")), QStringLiteral("shots")}))
            << s3.errors().toStdString();
    }

    // Fills the S3 group the way a user does for the local server, path-style.
    void setUpS3(const QString &secret)
    {
        choose(UploadProvider::s3);
        typeInto(s3Field(S3SettingsGroup::Field::endpoint), s3.origin().toString());
        typeInto(s3Field(S3SettingsGroup::Field::bucket), QStringLiteral("shots"));
        typeInto(s3Field(S3SettingsGroup::Field::accessKey), QStringLiteral("S3RVER"));
        typeInto(s3Field(S3SettingsGroup::Field::secretKey), secret);
        if (!page->s3Group()->pathStyleToggle()->isChecked())
            page->s3Group()->pathStyleToggle()->click();
    }

    std::optional<QString> runTest()
    {
        page->testButton()->click();
        EXPECT_TRUE(waitUntil([&] { return !page->isTesting(); }, 30'000));
        return toast.message();
    }

    QByteArray fetch(const QString &url)
    {
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, 20'000));
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }

    void typeKey(const QString &key)
    {
        page->keyField()->setFocus();
        QTest::keyClicks(page->keyField(), key);
        page->saveKeyButton()->click();
    }

    QTemporaryDir runtime;
    LoopbackServerProcess s3;
    FakeApiServer server;
    // None: a build made without the maker's server.
    std::optional<QUrl> apiOrigin;
    MemorySecretStore secrets;
    // The keyring the uploader and the page use.
    SecretStore *keyring = &secrets;
    FakeWindowSystem windows;
    ScreenToast screenToast{scheduler, windows};
    FakeHistoryService history;
    FakeDesktopLauncher launcher;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AccountKeyStore> accountKey;
    std::unique_ptr<Uploader> uploader;
    std::unique_ptr<CloudPage> page;
};

TEST_F(CloudPageTest, TheProviderPickerShowsItsGroupAndIsStoredAtOnce)
{
    open();
    const struct
    {
        UploadProvider provider;
        const char *stored;
        bool library;
        bool test;
    } cases[] = {
        {UploadProvider::library, "Quillo Library", true, true},
        {UploadProvider::none, "Off", false, false},
        {UploadProvider::s3, "S3-compatible", false, true},
        {UploadProvider::custom, "Custom endpoint", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        choose(c.provider);
        EXPECT_EQ(store->stringValue(Uploader::providerKey), QString::fromUtf8(c.stored));
        EXPECT_EQ(page->libraryGroup()->isVisible(), c.library);
        EXPECT_EQ(page->s3Group()->isVisible(), c.provider == UploadProvider::s3);
        EXPECT_EQ(page->customGroup()->isVisible(), c.provider == UploadProvider::custom);
        EXPECT_EQ(page->testButton()->isVisible(), c.test);
        // Nothing can be uploaded yet: the test waits for a complete set-up.
        EXPECT_FALSE(page->testButton()->isEnabled());
        if (c.test) {
            // Lined up with the cards' controls, clear of the page's edge.
            QApplication::processEvents();
            const QPoint right =
                page->testButton()->mapTo(page.get(), QPoint(page->testButton()->width(), 0));
            EXPECT_EQ(page->width() - right.x(), SettingsRow::horizontalPadding);
        }
    }
}

TEST_F(CloudPageTest, AKeySavedOnThePageLivesOnlyInTheKeyringAndCanBeRemoved)
{
    open();
    choose(UploadProvider::library);
    EXPECT_FALSE(page->openLibraryButton()->isVisible());
    EXPECT_FALSE(page->removeKeyButton()->isEnabled());

    typeKey(QStringLiteral("  page-canary-key "));
    ASSERT_TRUE(waitUntil([&] { return uploader->hasAccountKey(); }));
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("account-key")), u"page-canary-key");
    EXPECT_TRUE(page->keyField()->text().isEmpty()); // a stored key is never shown
    EXPECT_EQ(page->keyStatus(), u"A key is stored in your keyring.");
    EXPECT_TRUE(page->openLibraryButton()->isVisible());
    EXPECT_TRUE(page->testButton()->isEnabled());
    EXPECT_FALSE(file().contains(QStringLiteral("page-canary-key")));
    EXPECT_FALSE(QJsonDocument(file()).toJson().contains("page-canary-key"));

    page->removeKeyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !uploader->hasAccountKey(); }));
    EXPECT_FALSE(secrets.secrets.contains(QStringLiteral("account-key")));
    EXPECT_FALSE(page->testButton()->isEnabled());
}

TEST_F(CloudPageTest, AFailedWriteKeepsTheOldKeyAndSaysSo)
{
    secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("old-key"));
    open();
    choose(UploadProvider::library);
    ASSERT_TRUE(uploader->hasAccountKey());
    secrets.refuseWrites = QStringLiteral("the collection is locked");
    typeKey(QStringLiteral("new-key"));
    ASSERT_TRUE(waitUntil([&] { return page->keyStatus().contains(u"didn't take"); }));
    EXPECT_TRUE(page->keyStatus().contains(u"the collection is locked"));
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("account-key")), u"old-key");
    EXPECT_TRUE(uploader->hasAccountKey());
}

TEST_F(CloudPageTest, WithoutAKeyringThePageSaysSo)
{
    secrets.problem = QStringLiteral("The name org.freedesktop.secrets was not provided");
    open();
    choose(UploadProvider::library);
    EXPECT_TRUE(page->keyStatus().startsWith(u"No keyring is available")) << page->keyStatus().toStdString();
    typeKey(QStringLiteral("k"));
    ASSERT_TRUE(waitUntil([&] { return page->saveKeyButton()->isEnabled(); }));
    EXPECT_FALSE(uploader->hasAccountKey());
    EXPECT_TRUE(secrets.secrets.isEmpty());
}

TEST_F(CloudPageTest, TestUploadSendsAPictureAndCopiesTheLink)
{
    secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("k"));
    open();
    choose(UploadProvider::library);
    ASSERT_TRUE(page->testButton()->isEnabled());
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        page->testButton()->click();
        EXPECT_FALSE(page->testButton()->isEnabled());
        EXPECT_EQ(page->testButton()->text(), u"Testing…");
        ASSERT_TRUE(waitUntil([&] { return !page->isTesting(); }, 20'000));
        EXPECT_EQ(toast.message(), std::optional<QString>(QStringLiteral("Uploaded — link copied")));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://library.quillo.invalid/s/test");
        ASSERT_EQ(server.requests.size(), run);
        EXPECT_EQ(server.requests.last().headers.value("x-qlo-filename"), "quillo-upload-test.png");
        const QImage sent = QImage::fromData(server.requests.last().body, "PNG");
        EXPECT_EQ(sent.size(), QSize(64, 64));
    }
    server.close();
    page->testButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isTesting(); }, 20'000));
    EXPECT_EQ(toast.message(), std::optional<QString>(QStringLiteral("Upload failed — check the settings")));
}

TEST_F(CloudPageTest, S3FieldsAreSavedOnEveryChangeAndTheSecretOnlyInTheKeyring)
{
    open();
    choose(UploadProvider::s3);
    EXPECT_FALSE(page->testButton()->isEnabled());
    EXPECT_EQ(s3Field(S3SettingsGroup::Field::prefix)->text(), u"quillo/");
    const QJsonObject before = file();

    typeInto(s3Field(S3SettingsGroup::Field::bucket), QStringLiteral("my"));
    EXPECT_EQ(store->stringValue(S3Config::bucketKey), u"my");
    QTest::keyClicks(s3Field(S3SettingsGroup::Field::bucket), QStringLiteral("-shots"));
    EXPECT_EQ(store->stringValue(S3Config::bucketKey), u"my-shots");
    typeInto(s3Field(S3SettingsGroup::Field::accessKey), QStringLiteral("AKIA1"));
    typeInto(s3Field(S3SettingsGroup::Field::secretKey), QStringLiteral("page-s3-canary"));
    EXPECT_EQ(s3Field(S3SettingsGroup::Field::secretKey)->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(secrets.secrets.contains(QStringLiteral("s3-secret"))) << "not while it is typed";
    QTest::keyClick(s3Field(S3SettingsGroup::Field::secretKey), Qt::Key_Return);
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("s3-secret")), u"page-s3-canary");
    EXPECT_TRUE(waitUntil(
        [&] { return page->s3Group()->keyringStatus() == u"The secret key is saved in your keyring."; }));
    EXPECT_TRUE(page->testButton()->isEnabled());
    page->s3Group()->publicReadToggle()->click();
    EXPECT_TRUE(store->boolValue(S3Config::publicReadKey));
    const QJsonObject after = file();
    EXPECT_FALSE(QJsonDocument(after).toJson().contains("page-s3-canary"));
    EXPECT_TRUE(changedKeys(before, after).contains(u"s3Bucket"));

    // A prefix that would move the object is refused, and the page says why.
    typeInto(s3Field(S3SettingsGroup::Field::prefix), QStringLiteral("../elsewhere/"));
    EXPECT_TRUE(page->s3Group()->prefixProblem().contains(u"\"..\""));
    EXPECT_FALSE(page->testButton()->isEnabled());
    typeInto(s3Field(S3SettingsGroup::Field::prefix), QString());
    EXPECT_TRUE(page->s3Group()->prefixProblem().isEmpty());
    EXPECT_EQ(store->stringValue(S3Config::prefixKey), u"");

    typeInto(s3Field(S3SettingsGroup::Field::secretKey), QString());
    typeInto(s3Field(S3SettingsGroup::Field::bucket), QStringLiteral("my-shots")); // the focus moves on
    EXPECT_FALSE(secrets.secrets.contains(QStringLiteral("s3-secret")));
    EXPECT_FALSE(page->testButton()->isEnabled());

    // The page is built again from what was stored.
    page.reset();
    open();
    EXPECT_TRUE(page->s3Group()->isVisible());
    EXPECT_EQ(s3Field(S3SettingsGroup::Field::bucket)->text(), u"my-shots");
    EXPECT_EQ(s3Field(S3SettingsGroup::Field::prefix)->text(), u"");
    EXPECT_TRUE(page->s3Group()->publicReadToggle()->isChecked());
}

TEST_F(CloudPageTest, AKeyringThatRefusesASecretIsShownAndNothingClaimsItWasSaved)
{
    secrets.refuseWrites = QStringLiteral("The user cancelled the prompt");
    store->setValue(CustomConfig::urlKey, QStringLiteral("https://up.example.com/u"));
    open();
    choose(UploadProvider::s3);
    typeInto(s3Field(S3SettingsGroup::Field::secretKey), QStringLiteral("refused-secret"));
    QTest::keyClick(s3Field(S3SettingsGroup::Field::secretKey), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->s3Group()->keyringStatus().contains(u"cancelled"); }));
    EXPECT_EQ(
        page->s3Group()->keyringStatus(),
        u"Your keyring didn't save this (The user cancelled the prompt). It is used until Quillo quits, then "
        u"it is gone.");
    EXPECT_FALSE(page->s3Group()->keyringStatus().contains(u"saved in your keyring"));

    choose(UploadProvider::custom);
    CustomEndpointGroup *group = page->customGroup();
    group->headersEditor()->setFocus();
    QTest::keyClicks(group->headersEditor(), QStringLiteral("X-Key: 1"));
    group->field(CustomEndpointGroup::Field::fieldName)->setFocus();
    ASSERT_TRUE(waitUntil([&] { return group->keyringStatus().contains(u"cancelled"); }));
    EXPECT_FALSE(secrets.secrets.contains(QStringLiteral("custom-upload-headers")));

    secrets.refuseWrites.clear();
    group->headersEditor()->setFocus();
    QTest::keyClicks(group->headersEditor(), QStringLiteral("2"));
    group->field(CustomEndpointGroup::Field::fieldName)->setFocus();
    EXPECT_TRUE(
        waitUntil([&] { return group->keyringStatus() == u"The headers are saved in your keyring."; }));
}

// Against the desktop's own keyring (gnome-keyring in a private session bus).
class CloudPageWithKeyring : public CloudPageTest
{
protected:
    CloudPageWithKeyring() { keyring = &desktopKeyring; }

    std::optional<QString> stored(const QString &account)
    {
        // Queued behind every write the page made for the account.
        QFuture<SecretStore::Read> read = desktopKeyring.read(account);
        EXPECT_TRUE(waitUntil([&] { return read.isFinished(); }));
        return read.result().value;
    }

    static QStringList itemLabels()
    {
        QDBusInterface collection(QStringLiteral("org.freedesktop.secrets"),
                                  QStringLiteral("/org/freedesktop/secrets/aliases/default"),
                                  QStringLiteral("org.freedesktop.Secret.Collection"));
        QStringList labels;
        for (const QDBusObjectPath &item : collection.property("Items").value<QList<QDBusObjectPath>>()) {
            QDBusInterface entry(QStringLiteral("org.freedesktop.secrets"), item.path(),
                                 QStringLiteral("org.freedesktop.Secret.Item"));
            labels << entry.property("Label").toString();
        }
        labels.sort();
        return labels;
    }

    KeychainSecretStore desktopKeyring;
};

TEST_F(CloudPageWithKeyring, ASecretGoesToTheKeyringOnceItsEditEndsUnderALabelAPersonCanRead)
{
    open();
    choose(UploadProvider::s3);
    ASSERT_TRUE(waitUntil([&] { return uploader->secretState(UploadSecret::s3SecretKey).stored; }));
    QLineEdit *secret = s3Field(S3SettingsGroup::Field::secretKey);
    secret->setFocus();
    QTest::keyClicks(secret, QStringLiteral("typed-secret"));
    EXPECT_EQ(stored(QStringLiteral("s3-secret")), std::nullopt) << "nothing is written while typing";
    EXPECT_TRUE(page->s3Group()->keyringStatus().isEmpty()) << "no claim before the keyring has it";
    QTest::keyClick(secret, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), secret);
    EXPECT_EQ(stored(QStringLiteral("s3-secret")), u"typed-secret");
    EXPECT_TRUE(waitUntil(
        [&] { return page->s3Group()->keyringStatus() == u"The secret key is saved in your keyring."; }));

    choose(UploadProvider::custom);
    CustomEndpointGroup *group = page->customGroup();
    group->headersEditor()->setFocus();
    QTest::keyClicks(group->headersEditor(), QStringLiteral("Authorization: Bearer typed"));
    EXPECT_EQ(stored(QStringLiteral("custom-upload-headers")), std::nullopt);
    // The window closes while the lines are typed.
    page->close();
    EXPECT_EQ(stored(QStringLiteral("custom-upload-headers")), u"Authorization: Bearer typed");
    EXPECT_EQ(itemLabels(), QStringList({"Quillo: S3 secret key", "Quillo: custom upload headers"}));
}

// The session ends while a secret is still being typed (the focus never left its field): SIGTERM takes the
// program's quit path (every window closed, the event loop ended), and once the loop is over the keyring
// holds what was typed. It is read by another client while this process runs no event loop, as after exit.
TEST_F(CloudPageWithKeyring, ASecretTypedAsTheSessionEndsIsInTheKeyringOnceQuitReturns)
{
    const struct
    {
        const char *name;
        UploadProvider provider;
        UploadSecret secret;
        QString account;
        QString typed;
    } cases[] = {
        {"S3 secret key", UploadProvider::s3, UploadSecret::s3SecretKey, QStringLiteral("s3-secret"),
         QStringLiteral("typed-at-logout")},
        {"custom headers", UploadProvider::custom, UploadSecret::customHeaders,
         QStringLiteral("custom-upload-headers"), QStringLiteral("Authorization: Bearer at-logout")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        choose(c.provider);
        ASSERT_TRUE(waitUntil([&] { return uploader->secretState(c.secret).stored; }));
        QWidget *field = c.provider == UploadProvider::s3
                             ? static_cast<QWidget *>(s3Field(S3SettingsGroup::Field::secretKey))
                             : page->customGroup()->headersEditor();
        // Lines stored before are masked until Edit shows them.
        if (c.provider == UploadProvider::custom && page->customGroup()->editHeadersButton()->isVisible())
            page->customGroup()->editHeadersButton()->click();
        typeInto(field, c.typed);
        ASSERT_EQ(QApplication::focusWidget(), field);

        TerminationSignals termination;
        ASSERT_TRUE(termination.isActive());
        QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, [] {
            QApplication::closeAllWindows();
            QCoreApplication::exit(0);
        });
        QTimer::singleShot(0, qApp, [] { std::raise(SIGTERM); });
        EXPECT_EQ(QApplication::exec(), 0);

        QProcess lookup;
        lookup.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("lookup"), QStringLiteral("user"), c.account, QStringLiteral("server"),
                      SecretStore::service.toString()});
        ASSERT_TRUE(lookup.waitForFinished(30'000));
        EXPECT_EQ(QString::fromUtf8(lookup.readAllStandardOutput()), c.typed);
        page.reset();
        uploader.reset();
    }
}

// A build without the maker's server: the library cannot be picked, a library chosen before says why and
// greys its controls, and an upload to it says so instead of blaming the connection.
TEST_F(CloudPageTest, ABuildWithoutAServerGreysTheLibraryAndSaysWhy)
{
    apiOrigin = std::nullopt;
    store->setValue(Uploader::providerKey, QStringLiteral("Quillo Library"));
    secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("stored-key"));
    open();
    EXPECT_FALSE(
        page->providerPicker()->segments().at(static_cast<int>(UploadProvider::library))->isEnabled());
    EXPECT_TRUE(page->providerPicker()->segments().at(static_cast<int>(UploadProvider::s3))->isEnabled());
    ASSERT_TRUE(page->libraryGroup()->isVisible());
    ASSERT_NE(page->noServerNote(), nullptr);
    EXPECT_TRUE(page->noServerNote()->isVisible());
    EXPECT_FALSE(page->keyField()->isEnabled());
    EXPECT_FALSE(page->openLibraryButton()->isEnabled());
    EXPECT_FALSE(page->testButton()->isEnabled());

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shot.png"));
    QImage(8, 8, QImage::Format_RGB32).save(file);
    ASSERT_TRUE(waitUntil([&] { return uploader->isConfigured(); }));
    QFuture<std::optional<QUrl>> upload = uploader->uploadAndCopyLink(file, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return upload.isFinished(); }));
    EXPECT_EQ(upload.result(), std::nullopt);
    QStringList texts;
    for (const QLabel *label : screenToast.current()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.join(u' ').contains(u"This build has no Quillo server set up."))
        << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.join(u' ').contains(u"connection"));
    EXPECT_TRUE(server.requests.isEmpty());

    // The same page in a build with a server offers the library.
    page.reset();
    apiOrigin = server.origin();
    open();
    EXPECT_TRUE(
        page->providerPicker()->segments().at(static_cast<int>(UploadProvider::library))->isEnabled());
    EXPECT_EQ(page->noServerNote(), nullptr);
}

TEST_F(CloudPageTest, StoredHeaderLinesStayMaskedUntilEdit)
{
    secrets.secrets.insert(QStringLiteral("custom-upload-headers"),
                           QStringLiteral("Authorization: Bearer page-canary"));
    store->setValue(CustomConfig::urlKey, QStringLiteral("https://up.example.com/u"));
    open();
    choose(UploadProvider::custom);
    CustomEndpointGroup *group = page->customGroup();
    ASSERT_TRUE(waitUntil([&] { return !group->headersEditor()->toPlainText().isEmpty(); }));
    EXPECT_FALSE(group->headersEditor()->toPlainText().contains(u"canary"));
    EXPECT_TRUE(group->headersEditor()->isReadOnly());
    EXPECT_TRUE(group->editHeadersButton()->isVisible());
    EXPECT_TRUE(page->testButton()->isEnabled());

    group->editHeadersButton()->click();
    EXPECT_EQ(group->headersEditor()->toPlainText(), u"Authorization: Bearer page-canary");
    EXPECT_FALSE(group->headersEditor()->isReadOnly());
    EXPECT_FALSE(group->editHeadersButton()->isVisible());
    QTest::keyClick(group->headersEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(group->headersEditor(), Qt::Key_Return);
    QTest::keyClicks(group->headersEditor(), QStringLiteral("X-Team: 7"));
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("custom-upload-headers")),
              u"Authorization: Bearer page-canary")
        << "not while they are typed";
    group->field(CustomEndpointGroup::Field::fieldName)->setFocus(); // the focus leaves
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("custom-upload-headers")),
              u"Authorization: Bearer page-canary\nX-Team: 7");
    EXPECT_FALSE(QJsonDocument(file()).toJson().contains("canary"));

    // Revealed lines are masked again once the page is hidden.
    page->hide();
    page->show();
    EXPECT_FALSE(group->headersEditor()->toPlainText().contains(u"canary"));
    EXPECT_TRUE(group->headersEditor()->isReadOnly());
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("custom-upload-headers")),
              u"Authorization: Bearer page-canary\nX-Team: 7");

    // Plain http to another machine is warned about; to this machine it is not.
    const struct
    {
        QString url;
        bool warned;
    } cases[] = {
        {QStringLiteral("http://uploads.example.com/u"), true},
        {QStringLiteral("http://127.0.0.1:8080/u"), false},
        {QStringLiteral("http://localhost/u"), false},
        {QStringLiteral("https://uploads.example.com/u"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        typeInto(group->field(CustomEndpointGroup::Field::url), c.url);
        EXPECT_EQ(store->stringValue(CustomConfig::urlKey), c.url);
        EXPECT_EQ(!group->warning().isEmpty(), c.warned);
    }
    typeInto(group->field(CustomEndpointGroup::Field::url), QStringLiteral("ftp://example.com/u"));
    EXPECT_FALSE(page->testButton()->isEnabled());
}

TEST_F(CloudPageTest, TestUploadToALocalS3Server)
{
    startS3();
    open();
    setUpS3(QStringLiteral("S3RVER"));
    ASSERT_TRUE(page->testButton()->isEnabled());
    EXPECT_EQ(runTest(), std::optional<QString>(QStringLiteral("Uploaded — link copied")));
    const QString link = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(link.startsWith(s3.origin().toString() + QStringLiteral("/shots/quillo/")))
        << link.toStdString();
    const QImage fetched = QImage::fromData(fetch(link), "PNG");
    EXPECT_EQ(fetched.size(), QSize(64, 64));

    typeInto(s3Field(S3SettingsGroup::Field::secretKey), QStringLiteral("wrong"));
    EXPECT_EQ(runTest(), std::optional<QString>(QStringLiteral("Upload failed — check the settings")));
    QStringList texts;
    for (const QLabel *label : screenToast.current()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.join(u' ').contains(u"The secret key does not match"))
        << texts.join(u'|').toStdString();
}

TEST_F(CloudPageTest, TestUploadToACustomEndpointWithAHeader)
{
    LoopbackServerProcess endpoint;
    ASSERT_TRUE(
        endpoint.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUILLO_MULTIPART_SERVER)}));
    open();
    choose(UploadProvider::custom);
    CustomEndpointGroup *group = page->customGroup();
    typeInto(group->field(CustomEndpointGroup::Field::url),
             endpoint.origin().toString() + QStringLiteral("/up"));
    typeInto(group->field(CustomEndpointGroup::Field::responsePath), QStringLiteral("data.url"));
    ASSERT_FALSE(group->headersEditor()->isReadOnly());
    typeInto(group->headersEditor(), QStringLiteral("Authorization: Bearer x"));
    EXPECT_EQ(runTest(), std::optional<QString>(QStringLiteral("Uploaded — link copied")));
    ASSERT_TRUE(waitUntil([&] { return !endpoint.lines().isEmpty(); }));
    const QJsonObject seen = QJsonDocument::fromJson(endpoint.lines().first()).object();
    EXPECT_EQ(
        seen.value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
        u"Bearer x");
    const QImage fetched = QImage::fromData(fetch(QGuiApplication::clipboard()->text()), "PNG");
    EXPECT_EQ(fetched.size(), QSize(64, 64));
}

// Pictures of the page with each provider chosen (a key, a secret and header lines stored), for review, in
// <build>/screenshots.
TEST_F(CloudPageTest, ScreenshotsInBothSchemes)
{
    secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("k"));
    secrets.secrets.insert(QStringLiteral("s3-secret"), QStringLiteral("secret"));
    secrets.secrets.insert(QStringLiteral("custom-upload-headers"),
                           QStringLiteral("Authorization: Bearer x"));
    store->setValue(S3Config::bucketKey, QStringLiteral("my-screenshots"));
    store->setValue(S3Config::accessKeyKey, QStringLiteral("AKIAEXAMPLE"));
    store->setValue(S3Config::prefixKey, QStringLiteral("../shots/"));
    store->setValue(CustomConfig::urlKey, QStringLiteral("http://uploads.example.com/upload"));
    const struct
    {
        UploadProvider provider;
        const char *name;
    } providers[] = {
        {UploadProvider::library, "library"}, {UploadProvider::s3, "s3"}, {UploadProvider::custom, "custom"}};
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        KitAppearance appearance(nullptr);
        appearance.install();
        for (const auto &provider : providers) {
            // Stored before the page opens, so that the picture shows the settled picker.
            store->setValue(Uploader::providerKey, UploadProviders::rawValue(provider.provider));
            page.reset();
            open();
            page->resize(640, 760);
            QApplication::processEvents();
            const QString name =
                QStringLiteral("%1/settings-cloud-%2-%3.png")
                    .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR), QString::fromLatin1(provider.name),
                         scheme == Theme::Scheme::dark ? u"dark" : u"light");
            QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
            EXPECT_TRUE(page->grab().save(name)) << name.toStdString();
        }
    }
    Theme::setSchemeOverride(std::nullopt);
}

} // namespace
} // namespace quillo::test
