// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The text engines' and the face module's libraries are mapped on first use only, a text reading does not
// bring in the face module's, and a missing module is an error, not a crash. This program links none of the
// engines' libraries itself: what /proc/self/maps shows, a module brought.
#include "text/TextEngineModule.h"
#include "core/DefaultsStore.h"
#include "core/TextPreferences.h"
#include "platform/ModuleLibrary.h"
#include "support/ManualScheduler.h"
#include "support/MappedLibraries.h"
#include "text/FaceFinder.h"
#include "text/FaceFinderFunctions.h"
#include "text/SecretDetector.h"
#include "text/TextEngineFunctions.h"
#include "text/TextEngineKeeper.h"
#include "text/TextFixtures.h"
#include "text/TextRecognizer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quillo {
namespace {

// The engines' libraries this process maps.
QStringList mappedEngineLibraries()
{
    return mappedLibraries({"/libtesseract.", "/liblept.", "/libopencv_core.", "/libopencv_objdetect.",
                            "/libprotobuf.", "/libZXing.", "/libquillo_text_engines.", "/libquillo_faces."});
}

void expectMapped(const QStringList &mapped, std::initializer_list<const char *> prefixes, const char *when)
{
    for (const char *prefix : prefixes)
        EXPECT_TRUE(mapped.contains(QString::fromLatin1(prefix))) << prefix << " not mapped " << when;
}

// The agent's keeper of engines on its start, with fresh settings, a manual clock and one worker.
struct KeeperOfAnAgent
{
    KeeperOfAnAgent() : store(dir.filePath(QStringLiteral("settings.json"))), prefs(store)
    {
        workers.setMaxThreadCount(1);
        keeper.start();
    }
    // The sweeps of that long.
    void idle(qint64 ms)
    {
        for (qint64 waited = 0; waited < ms; waited += TextEngineKeeper::sweepInterval) {
            scheduler.advance(TextEngineKeeper::sweepInterval);
            workers.waitForDone();
        }
    }

    QTemporaryDir dir;
    DefaultsStore store;
    TextPreferences prefs;
    ManualScheduler scheduler;
    QThreadPool workers;
    TextEngineKeeper keeper{{prefs, scheduler, [this] { return scheduler.now(); }, workers}};
};

TEST(TextEngineModuleTest, AnIdleAgentMapsNoEngineLibraryUntilTheFirstReadAndNoFaceLibraryUntilAFaceSearch)
{
    ASSERT_EQ(mappedEngineLibraries(), QStringList()) << "mapped before anything was read";

    // The agent's start and a few minutes of sweeps with automatic redaction off.
    KeeperOfAnAgent agent;
    agent.idle(12 * TextEngineKeeper::sweepInterval);
    TextPreferences &prefs = agent.prefs;
    QThreadPool &workers = agent.workers;
    // Questions about loaded engines answer "none" without loading any.
    const TextEngine::Options options{{QStringLiteral("eng")}, false};
    EXPECT_EQ(TextEngine::idleEngines(options), 0);
    EXPECT_EQ(TextEngine::release(options), 0);
    EXPECT_EQ(TextEngine::sweep(0, 0, {}), 0);
    EXPECT_FALSE(TextEngineModule::loaded());
    EXPECT_EQ(mappedEngineLibraries(), QStringList()) << "mapped while idle";

    // The first read loads the module, and with it the engines' libraries, but not the face module's.
    QImage picture(64, 64, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    TextRecognizer::recognize(picture, false, {}, false);
    EXPECT_TRUE(TextEngineModule::loaded());
    ASSERT_NE(TextEngineModule::functions(), nullptr);
    expectMapped(mappedEngineLibraries(),
                 {"/libtesseract.", "/liblept.", "/libZXing.", "/libquillo_text_engines."},
                 "after the first read");
    EXPECT_FALSE(FaceFinder::moduleLoaded());
    for (const char *faceOnly :
         {"/libopencv_core.", "/libopencv_objdetect.", "/libprotobuf.", "/libquillo_faces."})
        EXPECT_FALSE(mappedEngineLibraries().contains(QString::fromLatin1(faceOnly)))
            << faceOnly << " mapped by a read";

    // The first face search loads the face module and OpenCV.
    EXPECT_TRUE(SecretDetector::detectFaces(picture).isEmpty());
    EXPECT_TRUE(FaceFinder::moduleLoaded());
    expectMapped(mappedEngineLibraries(), {"/libopencv_core.", "/libopencv_objdetect.", "/libquillo_faces."},
                 "after the first face search");

    // The languages the program lists without the engine are the engine's own.
    QStringList engineList = TextEngineModule::functions()->installedLanguages();
    engineList.sort();
    EXPECT_EQ(TextEngine::installedLanguages(), engineList);

    // Turning automatic redaction on now loads its engines at once, as at a start with it on.
    if (TextRecognizer::engineLanguages({}).isEmpty())
        return;
    prefs.setAutoRedact(true);
    workers.waitForDone();
    EXPECT_EQ(TextEngine::idleEngines(SecretDetector::engineOptions()),
              std::min(TextEngineKeeper::secretEngines, TextEngine::parallelism()));
}

// Kilobytes of the engines' own libraries resident and unwritten, that no other process maps: other
// processes (tests reading text beside this one) keep the pages they share with us.
qint64 engineLibrariesOwnPages()
{
    qint64 total = 0;
    for (const char *part : {"/libtesseract.", "/liblept.", "/libquillo_text_engines."})
        total += mappedKilobytes(part, "Private_Clean");
    return total;
}

QImage textPicture()
{
    return test::renderText(QSize(420, 80), {{QStringLiteral("Resident pages return"), {16, 50}}},
                            QStringLiteral("DejaVu Sans"), 22);
}

TEST(TextEngineModuleTest, OnceTheLastEngineHasEndedTheEnginesLibrariesAreNoLongerResident)
{
    if (TextRecognizer::engineLanguages({}).isEmpty())
        GTEST_SKIP() << "no text engine language installed";
    KeeperOfAnAgent agent;
    const auto idleForLong = [&] {
        agent.idle(TextEngineKeeper::idleLimit + 2 * TextEngineKeeper::sweepInterval);
    };

    const std::optional<TextRecognizer::Result> first =
        TextRecognizer::recognize(textPicture(), false, {}, false);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->text.contains(QStringLiteral("Resident"))) << first->text.toStdString();
    const qint64 reading = engineLibrariesOwnPages();
    if (reading < 1024)
        GTEST_SKIP() << "other processes map the engines' libraries";

    idleForLong();
    EXPECT_EQ(TextEngine::loadedEngines(), 0);
    const qint64 ended = engineLibrariesOwnPages();
    if (!ModuleLibrary::pageOut(TextEngineFunctions::fileName))
        GTEST_SKIP() << "this system cannot give mapped pages back";
    EXPECT_LT(ended, reading / 10) << "resident while reading " << reading << " kB";

    // The next read reads them again from their files.
    const std::optional<TextRecognizer::Result> again =
        TextRecognizer::recognize(textPicture(), false, {}, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, first->text);

    // While automatic redaction keeps its engine, the libraries stay.
    agent.prefs.setAutoRedact(true);
    agent.workers.waitForDone();
    idleForLong();
    EXPECT_GE(TextEngine::loadedEngines(), 1);
    EXPECT_GT(mappedKilobytes("/libtesseract."), 1024);
}

// The engine opens an OpenMP region for every step of every line; the runtime ends each with a system call
// even for a team of one thread. The module answers those calls itself, on the reading thread, for every
// way of reading: the same text, none of the runtime's teams.
TEST(TextEngineModuleTest, TheEnginesParallelRegionsRunOnTheReadingThreadItself)
{
    if (TextRecognizer::engineLanguages({}).isEmpty())
        GTEST_SKIP() << "no text engine language installed";
    struct Case
    {
        const char *name;
        std::function<std::optional<TextRecognizer::Result>()> read;
    };
    const Case cases[] = {
        {"bands on the engine's threads",
         [] { return TextRecognizer::recognize(textPicture(), false, {}, false); }},
        {"on the calling thread", [] { return TextRecognizer::recognizeOnCallingThread(textPicture()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 before = TextEngine::regionsOnCallingThread();
        const std::optional<TextRecognizer::Result> read = c.read();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, QStringLiteral("Resident pages return"));
        // At least one region per step of the line's network, far more than its letters.
        EXPECT_GT(TextEngine::regionsOnCallingThread() - before, 100u);
    }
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
        {"missing entry of the face module", FaceFinderFunctions::fileName, "quillo_no_such_entry",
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
    EXPECT_NE(ModuleLibrary::resolve(FaceFinderFunctions::fileName, FaceFinderFunctions::entry, &error),
              nullptr)
        << error.toStdString();
}

} // namespace
} // namespace quillo
