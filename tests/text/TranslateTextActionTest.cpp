// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateTextAction.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/TextPreferences.h"
#include "platform/linux/ApertiumEngine.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "text/EngineTranslator.h"
#include "text/TranslateModel.h"
#include "text/TranslateWindow.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// The recogniser's stand-in: answers a fixed result and remembers how it was asked.
struct RecognizerDouble
{
    struct Call
    {
        bool fast;
        QStringList languages;
        bool keepLineBreaks;
        QSize imageSize;
    };

    TranslateTextAction::Recognize function()
    {
        return [this](const QImage &image, bool fast, const QStringList &languages, bool keepLineBreaks) {
            QMutexLocker lock(&mutex);
            calls.append({fast, languages, keepLineBreaks, image.size()});
            return answer;
        };
    }

    QMutex mutex;
    QList<Call> calls;
    std::optional<TextRecognizer::Result> answer;
};

TextRecognizer::Result lines(const QList<std::pair<QString, double>> &texts)
{
    TextRecognizer::Result result;
    for (const auto &[text, y] : texts) {
        result.lines.append({text, QRectF(0.1, y, 0.8, 0.1)});
        result.text += (result.text.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    }
    return result;
}

class TranslateTextActionTest : public ::testing::Test
{
protected:
    std::shared_ptr<CaptureResult> capture()
    {
        QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return CaptureResult::create(image, 1, CaptureResult::Kind::area);
    }
    // Runs the action and waits until it has shown a toast or asked for a window.
    void runAction(QSignalSpy &requested)
    {
        action.translateCapture(capture());
        ASSERT_TRUE(QTest::qWaitFor([&] { return requested.count() > 0 || toast.generation() > 0; }));
    }

    QTemporaryDir dir;
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    TextPreferences preferences{store};
    ManualScheduler scheduler;
    test::FakeWindowSystem windows;
    ScreenToast toast{scheduler, windows};
    RecognizerDouble recognizer;
    QStringList sources; // what the installed translation pairs translate from
    TranslateTextAction action{recognizer.function(), [this] { return sources; }, preferences, toast};
};

} // namespace

TEST_F(TranslateTextActionTest, AsksForAccurateRecognitionInTheChosenLanguageOrTheTranslationSources)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    recognizer.answer = lines({{QStringLiteral("Hola"), 0.1}});
    const struct
    {
        const char *name;
        QString chosen;
        QStringList sources;
        QStringList languages; // empty: the recogniser's own default
    } cases[] = {
        {"a chosen language alone", QStringLiteral("de"), {QStringLiteral("es")}, {QStringLiteral("de")}},
        {"none chosen, nothing to translate from", {}, {}, {}},
        {"none chosen: the desktop's, English and the sources",
         {},
         {QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("es")},
         {QStringLiteral("en-US"), QStringLiteral("en"), QStringLiteral("es")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        preferences.setOcrLanguage(c.chosen);
        sources = c.sources;
        QSignalSpy requested(&action, &TranslateTextAction::translateRequested);
        runAction(requested);
        const RecognizerDouble::Call call = recognizer.calls.takeLast();
        EXPECT_FALSE(call.fast);
        EXPECT_TRUE(call.keepLineBreaks);
        EXPECT_EQ(call.languages, c.languages);
        EXPECT_EQ(call.imageSize, QSize(120, 40));
    }
    QLocale::setDefault(QLocale::system());
}

TEST_F(TranslateTextActionTest, NothingToTranslateShowsTheToastAndNoWindow)
{
    struct Case
    {
        const char *name;
        std::optional<TextRecognizer::Result> answer;
    };
    const QList<Case> cases = {
        {"recognition failed", std::nullopt},
        {"no lines", TextRecognizer::Result{}},
        {"only spaces", lines({{QStringLiteral("   "), 0.1}, {QStringLiteral(" "), 0.5}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recognizer.answer = c.answer;
        const qint64 before = toast.generation();
        QSignalSpy requested(&action, &TranslateTextAction::translateRequested);
        action.translateCapture(capture());
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast.generation() > before; }));
        EXPECT_EQ(requested.count(), 0);
        ASSERT_TRUE(toast.current());
        const auto labels = toast.current()->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
            return label->text() == QStringLiteral("No text found");
        }));
    }
}

TEST_F(TranslateTextActionTest, OpensTheReflowedTextUntrimmed)
{
    recognizer.answer = lines({{QStringLiteral(" Total:"), 0.1}, {QStringLiteral("twelve"), 0.2}});
    QSignalSpy requested(&action, &TranslateTextAction::translateRequested);
    runAction(requested);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), QStringLiteral(" Total:\ntwelve"));
    EXPECT_EQ(toast.generation(), 0);
}

TEST_F(TranslateTextActionTest, EnglishOnScreenOpensAWindowWithItsSpanishTranslation)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    preferences.setTranslateTarget(QStringLiteral("es"));
    recognizer.answer =
        lines({{QStringLiteral("Hello, how are you?"), 0.1}, {QStringLiteral("The house is red."), 0.2}});
    EngineTranslator translator(std::make_shared<ApertiumEngine>());
    std::unique_ptr<TranslateWindow> window;
    QObject::connect(&action, &TranslateTextAction::translateRequested, &action, [&](const QString &text) {
        window = std::make_unique<TranslateWindow>(
            text, TranslateWindow::Services{translator, preferences, scheduler, windows});
        window->show();
    });
    action.translateCapture(capture());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window && window->model().translation().has_value(); }, 60000))
        << (window && window->model().error() ? window->model().error()->toStdString() : std::string());
    EXPECT_EQ(window->model().original(), QStringLiteral("Hello, how are you?\nThe house is red."));
    EXPECT_TRUE(window->model().translation()->contains(QStringLiteral("La casa es roja.")))
        << window->model().translation()->toStdString();
    EXPECT_EQ(window->model().sourceName(), QStringLiteral("English"));
    QLocale::setDefault(QLocale::system());
}

// Spanish on an English desktop, read by the real recogniser: with no recognition language chosen, the
// languages the installed pairs translate from are read too, so the accents reach the translate window.
TEST_F(TranslateTextActionTest, SpanishOnAnEnglishDesktopKeepsItsAccents)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto engine = std::make_shared<ApertiumEngine>();
    TranslateTextAction reader(
        &TextRecognizer::recognize, [engine] { return EngineTranslator::sourceLanguages(*engine); },
        preferences, toast);
    QImage image(900, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        painter.setFont(font);
        painter.setPen(QColor(25, 25, 25));
        painter.drawText(QPoint(20, 70), QStringLiteral("La versión nueva llegó hace tres días."));
    }
    QSignalSpy requested(&reader, &TranslateTextAction::translateRequested);
    reader.translateCapture(CaptureResult::create(image, 1, CaptureResult::Kind::area));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested.count() > 0 || toast.generation() > 0; }, 60000));
    ASSERT_EQ(requested.count(), 1);
    const QString text = requested.at(0).at(0).toString();
    for (const QString &word : {QStringLiteral("versión"), QStringLiteral("llegó"), QStringLiteral("días")})
        EXPECT_TRUE(text.contains(word)) << text.toStdString();
    QLocale::setDefault(QLocale::system());
}
