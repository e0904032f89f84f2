// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Cloud page over the real uploader, an in-memory keyring and a loopback stand-in for the server.
#include "settings/CloudPage.h"
#include "core/CapturePreferences.h"
#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/LibraryQuestion.h"
#include "services/Uploader.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsGroup.h"
#include "support/FakeApiServer.h"
#include "support/FakeDesktopLauncher.h"
#include "support/FakeHistoryService.h"
#include "support/FakeWindowSystem.h"
#include "support/MemorySecretStore.h"
#include "support/WaitUntil.h"
#include "ui/HSegmented.h"
#include "ui/HUDWindow.h"
#include "ui/KitAppearance.h"
#include "ui/ScreenToast.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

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
        server.answer("/library/upload", {200, R"({"url":"https://library.quillo.invalid/s/test"})"});
    }

    void open()
    {
        api = std::make_unique<ApiClient>(server.origin());
        accountKey = std::make_unique<AccountKeyStore>(secrets);
        uploader = std::make_unique<Uploader>(Uploader::Dependencies{
            .api = *api,
            .accountKey = *accountKey,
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
    }

    void choose(UploadProvider provider)
    {
        page->providerPicker()->segments().at(static_cast<int>(provider))->click();
    }

    void typeKey(const QString &key)
    {
        page->keyField()->setFocus();
        QTest::keyClicks(page->keyField(), key);
        page->saveKeyButton()->click();
    }

    QTemporaryDir runtime;
    FakeApiServer server;
    MemorySecretStore secrets;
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        choose(c.provider);
        EXPECT_EQ(store->stringValue(Uploader::providerKey), QString::fromUtf8(c.stored));
        EXPECT_EQ(page->libraryGroup()->isVisible(), c.library);
        EXPECT_EQ(page->testButton()->isVisible(), c.test);
        // Nothing can be uploaded yet: the test waits for a complete set-up.
        EXPECT_FALSE(page->testButton()->isEnabled());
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

// Pictures of the page with the library chosen and a key stored, for review, in <build>/screenshots.
TEST_F(CloudPageTest, ScreenshotsInBothSchemes)
{
    secrets.secrets.insert(QStringLiteral("account-key"), QStringLiteral("k"));
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        KitAppearance appearance(nullptr);
        appearance.install();
        open();
        choose(UploadProvider::library);
        QApplication::processEvents();
        const QString name = QStringLiteral("%1/settings-cloud-library-%2.png")
                                 .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR),
                                      scheme == Theme::Scheme::dark ? u"dark" : u"light");
        QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
        EXPECT_TRUE(page->grab().save(name)) << name.toStdString();
    }
    Theme::setSchemeOverride(std::nullopt);
}

} // namespace
} // namespace quillo::test
