// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Settings written behind a timer still reach the disk when the process is asked to end: on a termination
// signal (wired as main.cpp wires it) and at quit, both before the write delay has passed. Its own program,
// because the quit case ends the application's event loop.
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "platform/linux/TerminationSignals.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

// One change in each group.
void assignSettings(Preferences &prefs)
{
    prefs.general().setShowMenuIcon(false);
    prefs.capture().setFileFormat(FileFormat::heic);
    prefs.capture().setFileNamePattern(u"{app} {date}"_s);
    prefs.backgrounds().setWallpaperColor(0x123456);
    prefs.quickAccess().setQaSize(2);
    prefs.overlay().setCrosshair(Crosshair::disabled);
    prefs.editor().setFavoriteInks({1, 2});
    prefs.text().setOcrLanguage(u"de"_s);
    prefs.recording().setGifFPS(10);
    prefs.history().setHistoryRetention(7);
}

// A fresh start on the file reads every setting as prefs holds it.
void expectOnDisk(Preferences &prefs, const QString &path)
{
    DefaultsStore reread(path);
    Preferences again(reread);
    const QList<Preferences::Setting> expected = prefs.settings();
    const QList<Preferences::Setting> found = again.settings();
    ASSERT_EQ(found.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].property);
        EXPECT_EQ(found[i].group->property(found[i].property),
                  expected[i].group->property(expected[i].property));
    }
    EXPECT_EQ(again.capture().fileFormat(), FileFormat::heic);
}

TEST(SettingsFlush, terminationSignalWritesThePendingSettings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Quillo/settings.json"_s);
    DefaultsStore store(path);
    TerminationSignals termination;
    ASSERT_TRUE(termination.isActive());
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &store, &DefaultsStore::flush);
    Preferences prefs(store);
    assignSettings(prefs);
    ASSERT_TRUE(store.hasPendingChanges());

    QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(requested.wait());
    EXPECT_EQ(requested.at(0).at(0).toInt(), SIGTERM);
    EXPECT_FALSE(store.hasPendingChanges());
    expectOnDisk(prefs, path);
}

// Last in this program: it ends the event loop.
TEST(SettingsFlush, quitWritesThePendingSettings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Quillo/settings.json"_s);
    DefaultsStore store(path);
    Preferences prefs(store);
    assignSettings(prefs);
    ASSERT_TRUE(store.hasPendingChanges());

    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // The store is still alive: the write came from the quit, not from the destructor.
    EXPECT_FALSE(store.hasPendingChanges());
    expectOnDisk(prefs, path);
}

} // namespace
