// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A program whose run path holds no text engines' module, as an install that lost it: every reader answers
// nothing, Capture Text says why, and nothing crashes.
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "text/BarcodeReader.h"
#include "text/CaptureText.h"
#include "text/FaceFinder.h"
#include "text/SecretDetector.h"
#include "text/TextEngineModule.h"
#include "text/TextFixtures.h"
#include "text/TextRecognizer.h"
#include "ui/ScreenToast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(TextWithoutModuleTest, ReadersAnswerNothingAndCaptureTextSaysWhy)
{
    qputenv("QUILLO_REDUCE_MOTION", "1");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QImage page = test::renderText(QSize(700, 140), {{QStringLiteral("Invoice 2041 is due"), {40, 70}}},
                                         QStringLiteral("DejaVu Sans"), 18);

    EXPECT_FALSE(TextRecognizer::recognize(page, false, {}, false).has_value());
    EXPECT_TRUE(SecretDetector::detectFaces(page).isEmpty());
    EXPECT_TRUE(BarcodeReader::read(page).isEmpty());
    EXPECT_FALSE(TextEngineModule::loaded());
    EXPECT_TRUE(TextEngineModule::loadError().contains(QStringLiteral("libquillo_text_engines.so")))
        << TextEngineModule::loadError().toStdString();
    EXPECT_FALSE(FaceFinder::moduleLoaded());
    EXPECT_TRUE(FaceFinder::moduleLoadError().contains(QStringLiteral("libquillo_faces.so")))
        << FaceFinder::moduleLoadError().toStdString();

    test::TextSettings settings;
    ManualScheduler clock;
    test::FakeWindowSystem windows;
    ScreenToast toast{clock, windows};
    CaptureText capture{settings.prefs, toast, [](const QUrl &) { return true; }};
    QFuture<void> done = capture.captureText(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 30000));
    const QStringList texts = test::toastTexts(toast);
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.first(), QStringLiteral("Text recognition is unavailable"));
    EXPECT_TRUE(texts.last().contains(QStringLiteral("could not be loaded"))) << texts.last().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    qunsetenv("QUILLO_REDUCE_MOTION");
}

} // namespace
} // namespace quillo
