// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateWindow.h"
#include "FakeTranslator.h"
#include "core/DefaultsStore.h"
#include "core/TextPreferences.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "text/TranslateModel.h"
#include "text/TranslateWindowSection.h"
#include "ui/HPopup.h"
#include "ui/StyledButton.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

const QString english = QStringLiteral("The weather is lovely today and we are going to the beach together.");

class TranslateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        preferences.setTranslateTarget(QStringLiteral("es"));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    std::unique_ptr<TranslateWindow> open(const QString &text = english)
    {
        auto window = std::make_unique<TranslateWindow>(
            text, TranslateWindow::Services{translator, preferences, scheduler, windows},
            QStringList{QStringLiteral("en")});
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    static StyledButton *button(const TranslateWindow &window, const char *name)
    {
        return window.findChild<StyledButton *>(QString::fromLatin1(name));
    }
    static QStringList popupItems(const TranslateWindow &window)
    {
        const auto *popup = window.findChild<HPopup *>(QStringLiteral("targetPopup"));
        QStringList items;
        for (int i = 0; i < popup->count(); ++i)
            items.append(popup->itemData(i).toString());
        return items;
    }
    static QString caption(const TranslateWindow &window, const char *section)
    {
        return window.findChild<TranslateWindowSection *>(QString::fromLatin1(section))->caption();
    }
    void translate(const QString &text, const QString &from)
    {
        translator.answer(translator.runs.size() - 1, Translator::Response{text, from});
    }

    QTemporaryDir dir;
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    TextPreferences preferences{store};
    FakeTranslator translator;
    ManualScheduler scheduler;
    test::FakeWindowSystem windows;
};

} // namespace

TEST_F(TranslateWindowTest, CopyTranslationWaitsForATranslation)
{
    const auto window = open();
    StyledButton *copyTranslation = button(*window, "copyTranslation");
    QApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(copyTranslation->isEnabled());
    // The shortcut presses the button at once and clicks it a moment later.
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(copyTranslation->isDown());

    translate(QStringLiteral("El tiempo es precioso hoy."), QStringLiteral("en"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copyTranslation->isEnabled(); }));
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(copyTranslation->isDown());
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QApplication::clipboard()->text() == QStringLiteral("El tiempo es precioso hoy."); }));
    EXPECT_EQ(copyTranslation->text(), QStringLiteral("Copied"));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("translationText"))->text(),
              QStringLiteral("El tiempo es precioso hoy."));
}

TEST_F(TranslateWindowTest, CopyTranslationStaysOffForTextAlreadyInTheTarget)
{
    preferences.setTranslateTarget(QStringLiteral("en"));
    const auto window = open();
    EXPECT_TRUE(translator.runs.isEmpty());
    EXPECT_FALSE(button(*window, "copyTranslation")->isEnabled());
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("errorText"))->text(),
              QStringLiteral("The text is already in English."));
}

TEST_F(TranslateWindowTest, CopiedTitleLastsItsTimeAndMovesToTheLatestCopy)
{
    const auto window = open();
    translate(QStringLiteral("Hola"), QStringLiteral("en"));
    StyledButton *original = button(*window, "copyOriginal");
    StyledButton *translation = button(*window, "copyTranslation");
    ASSERT_TRUE(QTest::qWaitFor([&] { return translation->isEnabled(); }));

    QTest::mouseClick(original, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), english);
    EXPECT_EQ(original->text(), QStringLiteral("Copied"));
    scheduler.advance(TranslateWindow::copiedMs - 1);
    EXPECT_EQ(original->text(), QStringLiteral("Copied"));
    scheduler.advance(1);
    EXPECT_EQ(original->text(), QStringLiteral("Copy Original"));

    QTest::mouseClick(original, Qt::LeftButton);
    scheduler.advance(600);
    QTest::mouseClick(translation, Qt::LeftButton);
    EXPECT_EQ(original->text(), QStringLiteral("Copy Original"));
    EXPECT_EQ(translation->text(), QStringLiteral("Copied"));
    // The first copy's timeout leaves the newer title alone.
    scheduler.advance(600);
    EXPECT_EQ(translation->text(), QStringLiteral("Copied"));
    scheduler.advance(TranslateWindow::copiedMs);
    EXPECT_EQ(translation->text(), QStringLiteral("Copy Translation"));
}

TEST_F(TranslateWindowTest, PickerOffersTheCurrentTargetUntilTheListLoadsThenPutsItFirst)
{
    preferences.setTranslateTarget(QStringLiteral("pt-BR"));
    const auto window = open();
    EXPECT_EQ(popupItems(*window), QStringList{QStringLiteral("pt-BR")});
    ASSERT_EQ(translator.languageRequests.size(), 1);
    translator.answerLanguages({QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("de")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupItems(*window).size() == 4; }));
    EXPECT_EQ(popupItems(*window), (QStringList{QStringLiteral("pt-BR"), QStringLiteral("en"),
                                                QStringLiteral("de"), QStringLiteral("es")}));
}

TEST_F(TranslateWindowTest, ChoosingAnotherTargetStartsANewRun)
{
    const auto window = open();
    translator.answerLanguages({QStringLiteral("es"), QStringLiteral("de")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupItems(*window).size() == 2; }));
    auto *popup = window->findChild<HPopup *>(QStringLiteral("targetPopup"));
    popup->setCurrentIndex(int(popupItems(*window).indexOf(QStringLiteral("de"))));
    emit popup->activated(popup->currentIndex());
    ASSERT_EQ(translator.runs.size(), 2);
    EXPECT_TRUE(translator.runs[0].isCanceled());
    EXPECT_EQ(caption(*window, "targetSection"), QStringLiteral("GERMAN"));
    EXPECT_EQ(preferences.translateTarget(), QStringLiteral("de"));
}

TEST_F(TranslateWindowTest, SourceCaptionNamesTheLanguageOnceKnown)
{
    const auto window = open(QStringLiteral("12345 678"));
    EXPECT_EQ(caption(*window, "sourceSection"), QStringLiteral("ORIGINAL"));
    translate(QStringLiteral("12345 678"), QStringLiteral("fr"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->model().translation().has_value(); }));
    EXPECT_EQ(caption(*window, "sourceSection"), QStringLiteral("ORIGINAL · FRENCH"));
}

TEST_F(TranslateWindowTest, AFailedTranslationShowsItsMessage)
{
    const auto window = open();
    translator.answer(0,
                      Translator::Failure{Translator::Failure::Kind::other,
                                          QStringLiteral("The translation took too long and was stopped.")});
    const auto *error = window->findChild<QLabel *>(QStringLiteral("errorText"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), QStringLiteral("The translation took too long and was stopped."));
    EXPECT_FALSE(button(*window, "copyTranslation")->isEnabled());
}

TEST_F(TranslateWindowTest, FloatsCentredAndKeepsItsSmallestSize)
{
    const auto window = open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Translate"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Only the buttons it asks for: a close button, no minimise or maximise button.
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->size(), TranslateWindow::defaultSize);
    // Centred as placed, before the frame the platform adds around it.
    const QPoint offCentre = window->geometry().center() - window->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 8);
    window->resize(300, 200);
    EXPECT_EQ(window->size(), TranslateWindow::smallestSize);
}
