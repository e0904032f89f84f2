// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Claude page: the spinner until the figures arrive, the summary or the failure, the reset caption, a
// fresh fetch whenever the application becomes active while the page shows, and the shortcut's messages.
#include "settings/ClaudePage.h"
#include "SettingsFixture.h"
#include "settings/AccountKeyControls.h"
#include "settings/SettingsRow.h"
#include "support/WaitUntil.h"
#include "ui/KitAppearance.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <ctime>

namespace quillo {
namespace {

class ClaudePageTest : public test::SettingsFixture
{
protected:
    test::FakeAskClaudeService &service() { return shell.fakeAskClaude; }

    QString shownStatus(ClaudePage &page)
    {
        auto *status = page.findChild<QStackedWidget *>(QStringLiteral("questionStatus"));
        if (status->currentIndex() == 0)
            return QStringLiteral("(spinner)");
        return page.findChild<QLabel *>(QStringLiteral("questionStatusText"))->text();
    }

    QString shownCaption(ClaudePage &page)
    {
        return page.findChild<SettingsRow *>(QStringLiteral("questionsRow"))->help();
    }
};

TEST_F(ClaudePageTest, TheSpinnerShowsUntilTheFiguresOrTheFailureArrive)
{
    service().holdUsage = true;
    ClaudePage page(context());
    page.show();
    ASSERT_EQ(service().usageFetches.size(), 1) << "loads when shown";
    EXPECT_EQ(shownStatus(page), "(spinner)");
    service().usageFetches[0]->addResult(
        ClaudeUsage{false, 60, 12, 5, QDateTime(QDate(2026, 7, 1), QTime(0, 0), Qt::UTC)});
    service().usageFetches[0]->finish();
    ASSERT_TRUE(test::waitUntil([&] { return !page.isLoading(); }));
    EXPECT_EQ(shownStatus(page), "12 of 60 questions left this month, plus 5 extra");
    EXPECT_EQ(shownCaption(page), "Resets on July 1. Extra questions don't expire.");

    // Coming back to the application fetches again; a failure forgets the figures.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_EQ(service().usageFetches.size(), 2);
    EXPECT_EQ(shownStatus(page), "(spinner)");
    EXPECT_EQ(shownCaption(page), "Resets on July 1. Extra questions don't expire.") << "kept while loading";
    service().usageFetches[1]->addResult(std::nullopt);
    service().usageFetches[1]->finish();
    ASSERT_TRUE(test::waitUntil([&] { return !page.isLoading(); }));
    EXPECT_EQ(shownStatus(page), "Couldn't reach the server");
    EXPECT_EQ(shownCaption(page), QString());

    page.hide();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(service().usageFetches.size(), 2) << "not while the page is hidden";
}

// A build without the maker's server says so where the figures would be, fetches nothing and greys what
// cannot work: the shortcut and the account key.
TEST_F(ClaudePageTest, ABuildWithoutAServerSaysSoAndGreysItsControls)
{
    service().server = false;
    service().holdUsage = true;
    ClaudePage page(context());
    page.show();
    EXPECT_TRUE(service().usageFetches.isEmpty());
    EXPECT_EQ(shownStatus(page), "This build has no Quillo server set up.");
    EXPECT_FALSE(page.accountKey()->keyField()->isEnabled());
    EXPECT_FALSE(page.accountKey()->saveButton()->isEnabled());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(service().usageFetches.isEmpty());
    EXPECT_EQ(shownStatus(page), "This build has no Quillo server set up.");
}

TEST_F(ClaudePageTest, TheCaptionNeedsADateAndALimit)
{
    const QDateTime midnight(QDate(2026, 8, 1), QTime(0, 0), Qt::UTC);
    const struct
    {
        const char *name;
        std::optional<ClaudeUsage> usage;
        const char *caption;
    } cases[] = {
        {"no figures", std::nullopt, ""},
        {"unlimited", ClaudeUsage{true, 0, 0, 0, midnight}, ""},
        {"no date", ClaudeUsage{false, 60, 3, 0, std::nullopt}, ""},
        {"midnight UTC on the first", ClaudeUsage{false, 60, 3, 0, midnight},
         "Resets on August 1. Extra questions don't expire."},
    };
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Pacific/Honolulu");
    tzset();
    for (const auto &c : cases)
        EXPECT_EQ(ClaudePage::resetCaptionFor(c.usage), QString::fromUtf8(c.caption)) << c.name;
    qputenv("TZ", zone);
    tzset();

    service().usageAnswer = ClaudeUsage{true, 0, 0, 5, midnight};
    ClaudePage page(context());
    page.show();
    ASSERT_TRUE(test::waitUntil([&] { return !page.isLoading(); }));
    EXPECT_EQ(shownStatus(page), "Unlimited questions");
    EXPECT_EQ(shownCaption(page), QString());
}

TEST_F(ClaudePageTest, TheAccountKeyCanBeAddedAndRemovedHere)
{
    ClaudePage page(context());
    page.show();
    AccountKeyControls *key = page.accountKey();
    ASSERT_TRUE(key->keyField()->isVisible());
    EXPECT_EQ(key->status(), "No key stored. Your key is kept in your keyring, never in the settings.");
    EXPECT_FALSE(key->removeButton()->isEnabled());
    key->keyField()->setFocus();
    QTest::keyClicks(key->keyField(), QStringLiteral(" my-key "));
    QTest::keyClick(key->keyField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return key->status() == "A key is stored in your keyring."; }));
    EXPECT_EQ(shell.fakeUploads.accountKey, "my-key");
    EXPECT_TRUE(key->keyField()->text().isEmpty()) << "a stored key is never shown";
    QTest::mouseClick(key->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return shell.fakeUploads.accountKey.isEmpty(); }));
}

TEST_F(ClaudePageTest, TheShortcutRecordersMessagesBecomeToasts)
{
    ClaudePage page(context());
    page.show();
    // The double's recorder is a button that sends its name as the message.
    QAbstractButton *recorder = find(&page, QStringLiteral("askClaude"));
    ASSERT_NE(recorder, nullptr) << "a recorder for the Ask Claude shortcut";
    QTest::mouseClick(recorder, Qt::LeftButton);
    EXPECT_EQ(toast.message(), std::optional<QString>(QStringLiteral("askClaude")));
}

TEST_F(ClaudePageTest, PicturesInBothSchemes)
{
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    KitAppearance appearance(nullptr);
    appearance.install();
    service().usageAnswer = ClaudeUsage{false, 60, 12, 5, QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC)};
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        QApplication::setPalette(Theme::palette());
        ClaudePage page(context());
        page.resize(640, 300);
        page.setAutoFillBackground(true);
        page.show();
        ASSERT_TRUE(test::waitUntil([&] { return !page.isLoading(); }));
        const QString suffix =
            scheme == Theme::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(page.grab().save(
            QStringLiteral(QUILLO_SCREENSHOT_DIR "/settings-claude-page-%1.png").arg(suffix)));
    }
    Theme::setSchemeOverride(std::nullopt);
}

} // namespace
} // namespace quillo
