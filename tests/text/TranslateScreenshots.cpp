// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the translate window for review, in both colour schemes, into <build>/screenshots.
#include "FakeTranslator.h"
#include "core/DefaultsStore.h"
#include "core/TextPreferences.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "text/TranslateModel.h"
#include "text/TranslateWindow.h"
#include "ui/KitAppearance.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

const QString original = QStringLiteral(
    "Welcome to the new release.\nThe export panel now remembers the last folder you chose, and long file "
    "names are shortened in the middle so that the extension stays visible.\n\nThanks for your feedback!");
const QString spanish = QStringLiteral(
    "Bienvenido a la versión nueva.\nEl panel de exportación ahora recuerda la última carpeta que escogiste, "
    "y "
    "los nombres de archivo largos están acortados en el medio de modo que la extensión queda visible.\n\n"
    "¡Gracias por sus comentarios!");

class TranslateScreenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        preferences.setTranslateTarget(QStringLiteral("es"));
        appearance.install();
        QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    }
    void TearDown() override
    {
        Theme::setSchemeOverride(std::nullopt);
        QLocale::setDefault(QLocale::system());
    }

    void shoot(Theme::Scheme scheme, const char *state, const std::function<void(FakeTranslator &)> &answer)
    {
        Theme::setSchemeOverride(scheme);
        QApplication::setPalette(Theme::palette());
        FakeTranslator translator;
        TranslateWindow window(original, {translator, preferences, scheduler, windows},
                               QStringList{QStringLiteral("en")});
        window.show();
        translator.answerLanguages({QStringLiteral("es"), QStringLiteral("de"), QStringLiteral("fr")});
        answer(translator);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.model().targets().size() == 3; }));
        QCoreApplication::processEvents();
        const QString name =
            QStringLiteral("%1/translate-window-%2-%3.png")
                .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR), QString::fromLatin1(state),
                     scheme == Theme::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(window.grab().save(name));
    }

    QTemporaryDir dir;
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    TextPreferences preferences{store};
    ManualScheduler scheduler;
    test::FakeWindowSystem windows;
    KitAppearance appearance{nullptr};
};

} // namespace

TEST_F(TranslateScreenshots, TranslatedWaitingAndFailed)
{
    const auto translated = [](FakeTranslator &translator) {
        translator.answer(0, Translator::Response{spanish, QStringLiteral("en")});
    };
    const auto failed = [](FakeTranslator &translator) {
        translator.answer(
            0, Translator::Failure{Translator::Failure::Kind::other,
                                   QStringLiteral("The translation took too long and was stopped.")});
    };
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        shoot(scheme, "translated", translated);
        shoot(scheme, "waiting", [](FakeTranslator &) {});
        shoot(scheme, "failed", failed);
    }
}
