// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "text/CaptureText.h"
#include "text/LinkFinder.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using F = ZXing::BarcodeFormat;

class CaptureTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QUILLO_REDUCE_MOTION", "1");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }

    void run(const QImage &image)
    {
        QFuture<void> done = capture.captureText(image);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 30000));
    }

    QStringList toastTexts() const { return test::toastTexts(toast); }
    QAbstractButton *toastButton() const { return test::toastButton(toast); }

    test::TextSettings settings;
    ManualScheduler clock;
    test::FakeWindowSystem windows;
    ScreenToast toast{clock, windows};
    QList<QUrl> opened;
    CaptureText capture{settings.prefs, toast, [this](const QUrl &url) {
                            opened << url;
                            return true;
                        }};
};

QImage codeAndText()
{
    QImage page = test::renderText(QSize(640, 260), {{QStringLiteral("Scan this code to pay"), {300, 120}}},
                                   QStringLiteral("DejaVu Sans"), 18);
    return test::drawCode(page, F::QRCode, QStringLiteral("HTTPS://example.org/pay"),
                          QRect(30, 30, 200, 200));
}

TEST_F(CaptureTextTest, ACodeIsCopiedInsteadOfTheTextAndOffersItsWebLink)
{
    run(codeAndText());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("HTTPS://example.org/pay"));
    EXPECT_EQ(toastTexts(),
              (QStringList{QStringLiteral("Copied QR code"), QStringLiteral("HTTPS://example.org/pay")}));
    QAbstractButton *open = toastButton();
    ASSERT_TRUE(open) << "a web link whose scheme is in capitals still gets the button";
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    open->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("HTTPS://example.org/pay"))});
}

TEST_F(CaptureTextTest, WithCodeReadingOffTheTextIsCopiedWithItsLink)
{
    settings.prefs.setOcrReadCodes(false);
    const QImage page =
        test::renderText(QSize(700, 140),
                         {{QStringLiteral("Release notes"), {20, 40}},
                          {QStringLiteral("Read more at https://example.org/notes"), {20, 100}}},
                         QStringLiteral("DejaVu Sans"), 18);
    run(page);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, QStringLiteral("Release notes\nRead more at https://example.org/notes"));
    EXPECT_EQ(toastTexts(),
              (QStringList{QStringLiteral("Copied 2 lines of text"),
                           QStringLiteral("Release notes Read more at https://example.org/notes")}));
    ASSERT_TRUE(toastButton());
    EXPECT_EQ(toastButton()->text(), QStringLiteral("Open Link"));
    toastButton()->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/notes"))});

    settings.prefs.setOcrDetectLinks(false);
    run(page);
    EXPECT_EQ(toastButton(), nullptr) << "link detection off: never a button";
}

TEST_F(CaptureTextTest, NoCodeMeansTheTextPathAndNoTextLeavesTheClipboardAlone)
{
    run(test::renderText(QSize(400, 80), {{QStringLiteral("Hello world"), {20, 50}}},
                         QStringLiteral("DejaVu Serif"), 22));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello world"));
    EXPECT_EQ(toastTexts().value(0), QStringLiteral("Copied 1 line of text"));

    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    run(test::whitePage(QSize(300, 120)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("No text found")});
    EXPECT_EQ(toastButton(), nullptr);
}

// With no recognition language chosen, every installed language is read, not only the desktop's and
// English: Spanish on an English desktop keeps its accents (the Spanish data is installed with the tests).
TEST_F(CaptureTextTest, WithNoLanguageChosenTheInstalledLanguagesAreRead)
{
    settings.prefs.setOcrReadCodes(false);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    run(test::renderText(QSize(900, 120),
                         {{QStringLiteral("La versión nueva llegó hace tres días."), {20, 70}}},
                         QStringLiteral("DejaVu Sans"), 28));
    QLocale::setDefault(QLocale::system());
    const QString copied = QGuiApplication::clipboard()->text();
    for (const QString &word : {QStringLiteral("versión"), QStringLiteral("llegó"), QStringLiteral("días")})
        EXPECT_TRUE(copied.contains(word)) << copied.toStdString();
}

TEST_F(CaptureTextTest, SeveralCodesAreJoinedAndOnlyTheFirstIsAskedForALink)
{
    capture.copyCodes(
        {{QStringLiteral("mailto:jane@example.org"), true}, {QStringLiteral("https://example.org"), true}});
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("mailto:jane@example.org\nhttps://example.org"));
    EXPECT_EQ(toastTexts(), (QStringList{QStringLiteral("Copied 2 codes"),
                                         QStringLiteral("mailto:jane@example.org https://example.org")}));
    EXPECT_EQ(toastButton(), nullptr);
    capture.copyCodes({{QStringLiteral("4006381333931"), false}});
    EXPECT_EQ(toastTexts().value(0), QStringLiteral("Copied barcode"));
}

TEST(CaptureText, TitlesAndDetail)
{
    EXPECT_EQ(CaptureText::textTitle(1), QStringLiteral("Copied 1 line of text"));
    EXPECT_EQ(CaptureText::textTitle(12), QStringLiteral("Copied 12 lines of text"));
    EXPECT_EQ(CaptureText::codesTitle({{QStringLiteral("x"), true}}), QStringLiteral("Copied QR code"));
    EXPECT_EQ(CaptureText::codesTitle({{QStringLiteral("x"), false}}), QStringLiteral("Copied barcode"));

    EXPECT_EQ(CaptureText::detail(QStringLiteral("a\nb\n")), QStringLiteral("a b "));
    // 130 family emoji of several code points each: the cut falls between whole characters.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QString many;
    for (int i = 0; i < 130; ++i)
        many += family;
    EXPECT_EQ(CaptureText::detail(many), many.left(120 * family.size()));
    EXPECT_EQ(CaptureText::detail(QString(120, u'x')), QString(120, u'x'));
}

TEST(LinkFinder, OnlyWebLinksAreFoundAndOpened)
{
    const struct
    {
        const char *text;
        std::optional<QUrl> link;
    } texts[] = {
        {"see https://example.org/a?b=1.", QUrl(QStringLiteral("https://example.org/a?b=1"))},
        {"go to www.example.org, then", QUrl(QStringLiteral("http://www.example.org"))},
        // Screen text opens only web links: an address to write to is no link.
        {"write jane@example.org or visit https://x.org", QUrl(QStringLiteral("https://x.org"))},
        {"mail jane@example.org", std::nullopt},
        {"docs at https://example. com/docs now", QUrl(QStringLiteral("https://example.com/docs"))},
        {"read www.example. org", QUrl(QStringLiteral("http://www.example.org"))},
        {"see https://example.org. then go", QUrl(QStringLiteral("https://example.org"))},
        {"open file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"ssh://host.example.org", std::nullopt},
        {"no link here", std::nullopt},
    };
    for (const auto &c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinkFinder::firstLink(QString::fromLatin1(c.text)), c.link);
    }

    const struct
    {
        const char *payload;
        bool link;
    } payloads[] = {
        {"https://example.org", true},      {"  HTTP://Example.org/x \n", true},
        {"mailto:jane@example.org", false}, {"ftp://example.org/file", false},
        {"https:///nohost", false},         {"WIFI:S:home;;", false},
    };
    for (const auto &c : payloads) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(LinkFinder::linkFromPayload(QString::fromLatin1(c.payload)).has_value(), c.link);
    }

    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "smb://server/share",
                                "mailto:", "mailto:jane@example.org"})
        EXPECT_FALSE(LinkFinder::isOpenable(QUrl(QString::fromLatin1(refused)))) << refused;
}

} // namespace
} // namespace quillo
