// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The text engines' libraries are mapped on first use only, and a missing module is an error, not a crash.
// This program links none of the engines' libraries itself: what /proc/self/maps shows, the module brought.
#include "text/TextEngineModule.h"
#include "core/DefaultsStore.h"
#include "core/TextPreferences.h"
#include "platform/ModuleLibrary.h"
#include "support/ManualScheduler.h"
#include "support/MappedLibraries.h"
#include "text/SecretDetector.h"
#include "text/TextEngineFunctions.h"
#include "text/TextEngineKeeper.h"
#include "text/TextRecognizer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// The engines' libraries this process maps.
QStringList mappedEngineLibraries()
{
    return mappedLibraries(
        {"/libtesseract.", "/liblept.", "/libopencv_objdetect.", "/libZXing.", "/libquillo_text_engines."});
}

TEST(TextEngineModuleTest, AnIdleAgentMapsNoEngineLibraryUntilTheFirstRead)
{
    ASSERT_EQ(mappedEngineLibraries(), QStringList()) << "mapped before anything was read";

    // The agent's start and a few minutes of sweeps with automatic redaction off.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
    TextPreferences prefs(store);
    ManualScheduler scheduler;
    QThreadPool workers;
    workers.setMaxThreadCount(1);
    TextEngineKeeper keeper({prefs, scheduler, [&scheduler] { return scheduler.now(); }, workers});
    keeper.start();
    for (int sweep = 0; sweep < 12; ++sweep) {
        scheduler.advance(TextEngineKeeper::sweepInterval);
        workers.waitForDone();
    }
    // Questions about loaded engines answer "none" without loading any.
    const TextEngine::Options options{{QStringLiteral("eng")}, false};
    EXPECT_EQ(TextEngine::idleEngines(options), 0);
    EXPECT_EQ(TextEngine::release(options), 0);
    EXPECT_EQ(TextEngine::sweep(0, 0, {}), 0);
    EXPECT_FALSE(TextEngineModule::loaded());
    EXPECT_EQ(mappedEngineLibraries(), QStringList()) << "mapped while idle";

    // The first use loads the module, and with it the engines' libraries.
    QImage picture(64, 64, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    EXPECT_TRUE(SecretDetector::detectFaces(picture).isEmpty());
    EXPECT_TRUE(TextEngineModule::loaded());
    ASSERT_NE(TextEngineModule::functions(), nullptr);
    const QStringList mapped = mappedEngineLibraries();
    for (const char *prefix :
         {"/libtesseract.", "/liblept.", "/libopencv_objdetect.", "/libZXing.", "/libquillo_text_engines."})
        EXPECT_TRUE(mapped.contains(QString::fromLatin1(prefix))) << prefix << " not mapped after first use";

    // The languages the program lists without the engine are the engine's own.
    QStringList engineList = TextEngineModule::functions()->installedLanguages();
    engineList.sort();
    EXPECT_EQ(TextEngine::installedLanguages(), engineList);

    // Turning automatic redaction on now loads its engine at once, as at a start with it on.
    if (TextRecognizer::engineLanguages({}).isEmpty())
        return;
    prefs.setAutoRedact(true);
    workers.waitForDone();
    EXPECT_EQ(TextEngine::idleEngines(SecretDetector::engineOptions()), 1);
}

TEST(TextEngineModuleTest, AMissingModuleOrEntryIsAnErrorThatNamesIt)
{
    struct Case
    {
        const char *name;
        const char *fileName;
        const char *symbol;
        QString expected; // in the error
    };
    const Case cases[] = {
        {"missing library", "libquillo_no_such_module.so", TextEngineFunctions::entry,
         QStringLiteral("libquillo_no_such_module.so could not be loaded")},
        {"missing entry", TextEngineFunctions::fileName, "quillo_no_such_entry",
         QStringLiteral("has no entry quillo_no_such_entry")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(ModuleLibrary::resolve(c.fileName, c.symbol, &error), nullptr);
        EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    }
    QString error;
    EXPECT_NE(ModuleLibrary::resolve(TextEngineFunctions::fileName, TextEngineFunctions::entry, &error),
              nullptr)
        << error.toStdString();
}

} // namespace
} // namespace quillo
