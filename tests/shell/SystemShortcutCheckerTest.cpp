// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SystemShortcutChecker.h"
#include "core/DefaultsStore.h"
#include "platform/DesktopShortcutTable.h"
#include "platform/linux/DesktopShortcutParser.h"
#include "platform/linux/LinuxDesktopSettings.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "support/FakeDesktopSettings.h"
#include "support/FakeProcessList.h"
#include "support/FakeShortcutBackend.h"
#include "support/KeyChordPrinting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

QString fixturePath(const char *name)
{
    return QStringLiteral(QUILLO_APP_FIXTURES "/") + QLatin1String(name);
}

QString fixture(const char *name)
{
    QFile file(fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class SystemShortcutCheckerTest : public ::testing::Test
{
protected:
    std::unique_ptr<SystemShortcutChecker> checker(std::optional<DesktopShortcutTable> table)
    {
        m_desktop.shortcuts = std::move(table);
        return std::make_unique<SystemShortcutChecker>(m_shortcuts, &m_desktop, nullptr);
    }

    void unbindAll()
    {
        for (const ShortcutName &name : Hotkeys::allNames())
            m_shortcuts.setBinding(name, std::nullopt);
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    GlobalShortcuts m_shortcuts{m_store, nullptr};
    FakeDesktopSettings m_desktop;
};

} // namespace

TEST(DesktopShortcutTableTest, GVariantStrings)
{
    struct Row
    {
        const char *text;
        std::optional<QStringList> strings;
    };
    const Row rows[] = {
        {"['<Shift>Print']", QStringList{QStringLiteral("<Shift>Print")}},
        {"['Print', '<Super>s']", QStringList{QStringLiteral("Print"), QStringLiteral("<Super>s")}},
        {"@as []", QStringList()},
        {"['']", QStringList{QString()}},
        {"'<Primary><Shift>4'", QStringList{QStringLiteral("<Primary><Shift>4")}},
        {"[\"it's\"]", QStringList{QStringLiteral("it's")}},
        {"['a\\'b']", QStringList{QStringLiteral("a'b")}},
        {"42", std::nullopt},
        {"['Print'", std::nullopt},
        {"['Print' '<Shift>Print']", std::nullopt},
        {"'a', 'b'", std::nullopt},
        {"['unterminated]", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DesktopShortcutParser::parseGVariantStrings(QString::fromUtf8(row.text)), row.strings);
    }
}

TEST(DesktopShortcutTableTest, Accelerators)
{
    struct Row
    {
        const char *text;
        std::optional<KeyChord> chord;
    };
    const Row gtk[] = {
        {"<Shift><Control>4", KeyChord{Qt::Key_4, ctrlShift}},
        {"<Primary><Shift>3", KeyChord{Qt::Key_3, ctrlShift}},
        {"<Ctrl><Shift><Alt>R", KeyChord{Qt::Key_R, ctrlShift | Qt::AltModifier}},
        {"Print", KeyChord{Qt::Key_Print, Qt::NoModifier}},
        {"<Super>s", KeyChord{Qt::Key_S, Qt::MetaModifier}},
        {"<Alt>F4", KeyChord{Qt::Key_F4, Qt::AltModifier}},
        {"<Mod4>Page_Down", KeyChord{Qt::Key_PageDown, Qt::MetaModifier}},
        {"<Control>slash", KeyChord{Qt::Key_Slash, Qt::ControlModifier}},
        {"<Hyper>x", std::nullopt},
        {"XF86Screenshot", std::nullopt},
        {"<Shift", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row &row : gtk) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DesktopShortcutParser::parseGtkAccelerator(QString::fromUtf8(row.text)), row.chord);
    }
    const Row kde[] = {
        {"Meta+Shift+Print", KeyChord{Qt::Key_Print, Qt::MetaModifier | Qt::ShiftModifier}},
        {"Ctrl+Shift+4", KeyChord{Qt::Key_4, ctrlShift}},
        {"none", std::nullopt},
        {"", std::nullopt},
        {"Ctrl+K, Ctrl+L", std::nullopt},
    };
    for (const Row &row : kde) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DesktopShortcutParser::parseKdeShortcut(QString::fromUtf8(row.text)), row.chord);
    }
}

TEST(DesktopShortcutTableTest, FixturesMapOntoTheSystemShortcutIds)
{
    const KeyChord print{Qt::Key_Print, Qt::NoModifier};
    struct Row
    {
        const char *name;
        DesktopShortcutTable table;
        QList<int> enabled;
        QList<KeyChord> bindings;
    };
    const Row rows[] = {
        {"GNOME shell defaults",
         DesktopShortcutParser::fromGsettings(fixture("gnome-shell-keybindings.txt")),
         {28, 30, 184},
         {{Qt::Key_Print, Qt::ShiftModifier},
          {Qt::Key_Print, Qt::AltModifier},
          {Qt::Key_R, ctrlShift | Qt::AltModifier},
          print}},
        {"GNOME media keys, area to clipboard rebound",
         DesktopShortcutParser::fromGsettings(fixture("gnome-media-keys-rebound.txt")),
         {28, 29, 30, 31, 184},
         {print,
          {Qt::Key_Print, Qt::ControlModifier},
          {Qt::Key_Print, Qt::ShiftModifier},
          {Qt::Key_4, ctrlShift},
          {Qt::Key_R, ctrlShift | Qt::AltModifier}}},
        {"KDE",
         DesktopShortcutParser::fromKglobalshortcutsrc(fixture("kglobalshortcutsrc")),
         {28, 30, 184},
         {{Qt::Key_Print, Qt::ShiftModifier},
          {Qt::Key_Print, Qt::MetaModifier},
          {Qt::Key_Print, Qt::MetaModifier | Qt::ShiftModifier},
          {Qt::Key_4, ctrlShift},
          {Qt::Key_Print, Qt::MetaModifier | Qt::ControlModifier},
          {Qt::Key_R, Qt::MetaModifier | Qt::ShiftModifier},
          print}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SystemShortcutChecker::enabledIDs(row.table), row.enabled);
        EXPECT_EQ(SystemShortcutChecker::enabledBindings(row.table), row.bindings);
    }
}

TEST_F(SystemShortcutCheckerTest, ConflictsWithTheDesktopsKeys)
{
    DesktopShortcutTable onlyAreaToClipboard;
    onlyAreaToClipboard.add(31, {SystemShortcutChecker::systemShortcut(31)});
    DesktopShortcutTable unreadableFullscreen =
        DesktopShortcutParser::fromGsettings(QStringLiteral("org.gnome.shell.keybindings screenshot 42\n"));

    struct Row
    {
        const char *name;
        std::optional<DesktopShortcutTable> table;
        std::optional<KeyChord> captureArea;
        bool conflict;
    };
    const Row rows[] = {
        {"a table that cannot be read: all five count, defaults collide", std::nullopt,
         KeyChord{Qt::Key_4, ctrlShift}, true},
        {"GNOME defaults", DesktopShortcutParser::fromGsettings(fixture("gnome-shell-keybindings.txt")),
         KeyChord{Qt::Key_4, ctrlShift}, false},
        {"GNOME area rebound to our key",
         DesktopShortcutParser::fromGsettings(fixture("gnome-media-keys-rebound.txt")),
         KeyChord{Qt::Key_4, ctrlShift}, true},
        {"KDE region has our key too",
         DesktopShortcutParser::fromKglobalshortcutsrc(fixture("kglobalshortcutsrc")),
         KeyChord{Qt::Key_4, ctrlShift}, true},
        {"KDE, area moved away", DesktopShortcutParser::fromKglobalshortcutsrc(fixture("kglobalshortcutsrc")),
         KeyChord{Qt::Key_4, Qt::ControlModifier | Qt::AltModifier}, false},
        {"only 31 on, area on its keys", onlyAreaToClipboard,
         KeyChord{Qt::Key_4, ctrlShift | Qt::MetaModifier}, true},
        {"only 31 on, area on the default", onlyAreaToClipboard, KeyChord{Qt::Key_4, ctrlShift}, false},
        {"an unreadable entry counts with its classic keys", unreadableFullscreen, std::nullopt, true},
        {"an empty desktop table", DesktopShortcutTable(), KeyChord{Qt::Key_4, ctrlShift}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_shortcuts.reset(Hotkeys::allNames());
        m_shortcuts.setBinding(Hotkeys::captureArea(), row.captureArea);
        // Only captureArea and captureFullscreen matter for these rows.
        m_shortcuts.setBinding(Hotkeys::allInOne(), std::nullopt);
        EXPECT_EQ(checker(row.table)->hasConflict(), row.conflict);
    }
}

TEST_F(SystemShortcutCheckerTest, AnUnreadableDesktopTableCountsEveryIdButUnboundShortcutsNeverCollide)
{
    const auto noTable = checker(std::nullopt);
    EXPECT_EQ(noTable->enabledIDs(), (QList<int>{28, 29, 30, 31, 184}));
    // The keypad flag plays no part, as caps lock does not.
    EXPECT_TRUE(noTable->conflicts(KeyChord{Qt::Key_3, ctrlShift | Qt::KeypadModifier}));
    EXPECT_TRUE(noTable->conflicts(KeyChord{Qt::Key_3, ctrlShift | Qt::MetaModifier}));
    EXPECT_FALSE(noTable->conflicts(KeyChord{Qt::Key_3, ctrlShift | Qt::AltModifier}));
    unbindAll();
    EXPECT_FALSE(noTable->hasConflict());
}

// Xfce, MATE and tiling window managers keep no screenshot-key table: nothing of theirs collides with our
// default keys, and only a grab the X server refuses is a conflict.
TEST_F(SystemShortcutCheckerTest, ADesktopWithoutATableConflictsOnlyThroughARefusedGrab)
{
    FakeShortcutBackend backend;
    GlobalShortcuts grabbing(m_store, &backend);
    QObject context;
    grabbing.registerAction(Hotkeys::allInOne(), &context, [] {});
    grabbing.registerAction(Hotkeys::captureArea(), &context, [] {});
    m_desktop.kind = DesktopSettingsSource::Desktop::other;
    m_desktop.shortcuts = DesktopShortcutTable();
    struct Row
    {
        const char *name;
        const DesktopSettingsSource *desktop;
    };
    const Row rows[] = {{"a desktop without a table", &m_desktop}, {"no desktop settings at all", nullptr}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const SystemShortcutChecker checker(grabbing, row.desktop, nullptr, {});
        EXPECT_TRUE(checker.enabledIDs().isEmpty());
        EXPECT_FALSE(checker.conflicts(KeyChord{Qt::Key_4, ctrlShift}));
        EXPECT_FALSE(checker.conflicts(SystemShortcutChecker::systemShortcut(29)));
        EXPECT_FALSE(checker.hasConflict()) << "our default keys are held and nothing of the desktop's is";
    }

    backend.heldElsewhere = {KeyChord{Qt::Key_5, ctrlShift}};
    const SystemShortcutChecker checker(grabbing, &m_desktop, nullptr, {});
    QSignalSpy changed(&checker, &SystemShortcutChecker::changed);
    grabbing.setBinding(Hotkeys::allInOne(), std::nullopt);
    grabbing.setBinding(Hotkeys::allInOne(), KeyChord{Qt::Key_5, ctrlShift});
    ASSERT_TRUE(grabbing.hasRefusedGrab());
    EXPECT_TRUE(checker.hasConflict());
    EXPECT_GE(changed.count(), 1);
}

TEST_F(SystemShortcutCheckerTest, FollowsTheDesktopsTableAsItChanges)
{
    const auto watched = checker(DesktopShortcutTable());
    QSignalSpy changed(watched.get(), &SystemShortcutChecker::changed);
    EXPECT_FALSE(watched->hasConflict());
    m_desktop.shortcuts->add(30, {KeyChord{Qt::Key_4, ctrlShift}});
    m_desktop.announce();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(watched->hasConflict());
    m_desktop.announce();
    EXPECT_EQ(changed.count(), 1) << "the same table again is no change";
    m_shortcuts.setBinding(Hotkeys::captureArea(), KeyChord{Qt::Key_4, ctrlShift | Qt::AltModifier});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(watched->hasConflict());
    m_shortcuts.setBinding(Hotkeys::captureWindow(), KeyChord{Qt::Key_W, ctrlShift | Qt::AltModifier});
    EXPECT_EQ(changed.count(), 2) << "a binding away from the desktop's keys changes no answer";
}

TEST_F(SystemShortcutCheckerTest, KeysHeldByAnotherProgramCountAsAConflict)
{
    FakeShortcutBackend backend;
    GlobalShortcuts grabbing(m_store, &backend);
    backend.heldElsewhere = {KeyChord{Qt::Key_5, ctrlShift}};
    QObject context;
    grabbing.registerAction(Hotkeys::allInOne(), &context, [] {});
    const SystemShortcutChecker checker(grabbing, nullptr, nullptr);
    EXPECT_TRUE(checker.hasConflict());
}

TEST_F(SystemShortcutCheckerTest, CompetingProgramsAreFoundByProcessName)
{
    test::FakeProcessList processes({QStringLiteral("bash"), QStringLiteral("shotgrabber")});
    QStringList &running = processes.running;
    SystemShortcutChecker withCompetitor(m_shortcuts, nullptr, &processes, {QStringLiteral("shotgrabber")});
    EXPECT_TRUE(withCompetitor.competitorRunning());
    EXPECT_EQ(withCompetitor.runningCompetitor(), QStringLiteral("shotgrabber"));
    QSignalSpy changed(&withCompetitor, &SystemShortcutChecker::changed);
    running.removeLast();
    // The menu asks on every opening; the answer comes from the last look at the process list.
    EXPECT_TRUE(withCompetitor.competitorRunning());
    withCompetitor.refreshRunningProcesses();
    EXPECT_FALSE(withCompetitor.competitorRunning());
    EXPECT_EQ(withCompetitor.runningCompetitor(), QString());
    withCompetitor.refreshRunningProcesses();
    EXPECT_EQ(changed.count(), 1) << "the same answer again is no change";
    running << QStringLiteral("shotgrabber");
    const SystemShortcutChecker noneConfigured(m_shortcuts, nullptr, &processes, {});
    EXPECT_FALSE(noneConfigured.competitorRunning());
    const SystemShortcutChecker noList(m_shortcuts, nullptr, nullptr, {QStringLiteral("shotgrabber")});
    EXPECT_FALSE(noList.competitorRunning()) << "without a process list no program is seen running";
}

namespace {

// Stands in for gsettings: knows the shell's schema only, like a desktop without the media-keys plugin, and
// notes every start in a file.
QString fakeGsettings(const QTemporaryDir &dir)
{
    const QString program = dir.filePath(QStringLiteral("gsettings"));
    const QByteArray script = "#!/bin/sh\n"
                              "echo \"$*\" >> '" +
                              dir.filePath(QStringLiteral("calls")).toUtf8() +
                              "'\n"
                              "[ \"$*\" = 'list-recursively org.gnome.shell.keybindings' ] || exit 1\n"
                              "cat '" +
                              fixturePath("gnome-shell-keybindings.txt").toUtf8() + "'\n";
    if (!writeFile(program, script) ||
        !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return program;
}

QStringList calls(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("calls")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(DesktopShortcutSourceTest, EachDesktopReadsItsOwnTableOrNone)
{
    QTemporaryDir dir;
    const QString gsettings = fakeGsettings(dir);
    ASSERT_FALSE(gsettings.isEmpty());
    const QString missingProgram = dir.filePath(QStringLiteral("no-gsettings"));
    const QString kdeConfig = dir.filePath(QStringLiteral("kde"));
    const QString emptyConfig = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(kdeConfig) && QDir().mkpath(emptyConfig));
    ASSERT_TRUE(
        QFile::copy(fixturePath("kglobalshortcutsrc"), kdeConfig + QStringLiteral("/kglobalshortcutsrc")));

    using Desktop = DesktopSettingsSource::Desktop;
    struct Row
    {
        const char *name;
        LinuxDesktopSettings::Sources sources;
        std::optional<QList<int>> enabled; // none: a table that cannot be read
    };
    const Row rows[] = {
        {"GNOME", {Desktop::gnome, gsettings, emptyConfig}, QList<int>{28, 30, 184}},
        {"GNOME without gsettings", {Desktop::gnome, missingProgram, kdeConfig}, std::nullopt},
        {"GNOME, gsettings not installed", {Desktop::gnome, QString(), kdeConfig}, std::nullopt},
        {"KDE", {Desktop::kde, gsettings, kdeConfig}, QList<int>{28, 30, 184}},
        {"KDE without its file", {Desktop::kde, gsettings, emptyConfig}, std::nullopt},
        {"another desktop, GNOME's schema installed", {Desktop::other, gsettings, kdeConfig}, QList<int>{}},
        {"another desktop with neither", {Desktop::other, missingProgram, emptyConfig}, QList<int>{}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LinuxDesktopSettings desktop(row.sources);
        QSignalSpy read(&desktop, &LinuxDesktopSettings::readFinished);
        desktop.start();
        ASSERT_TRUE(read.wait());
        const auto table = desktop.screenshotShortcuts();
        ASSERT_EQ(table.has_value(), row.enabled.has_value());
        if (table) {
            EXPECT_EQ(SystemShortcutChecker::enabledIDs(table), *row.enabled);
        }
    }
    // Only GNOME's rows looked for GNOME's table.
    EXPECT_EQ(calls(dir).filter(QStringLiteral("list-recursively")).size(), 2);
    // KDE's table is told apart from GNOME's by its bindings: its area key includes Meta+Shift+Print.
    LinuxDesktopSettings kde({Desktop::kde, QString(), kdeConfig});
    QSignalSpy changed(&kde, &LinuxDesktopSettings::changed);
    kde.start();
    ASSERT_TRUE(changed.wait());
    const auto kdeTable = kde.screenshotShortcuts();
    ASSERT_TRUE(kdeTable);
    EXPECT_TRUE(
        kdeTable->entry(30).bindings.contains(KeyChord{Qt::Key_Print, Qt::MetaModifier | Qt::ShiftModifier}));
}

// The menu asks on every opening: the answers come from the reader's cache, with no process started.
TEST(DesktopShortcutSourceTest, AskingTheCheckerStartsNoProcess)
{
    QTemporaryDir dir;
    const QString gsettings = fakeGsettings(dir);
    ASSERT_FALSE(gsettings.isEmpty());
    QTemporaryDir storeDir;
    DefaultsStore store(storeDir.filePath(QStringLiteral("settings.json")));
    GlobalShortcuts shortcuts(store, nullptr);
    LinuxDesktopSettings desktop(
        {DesktopSettingsSource::Desktop::gnome, gsettings, dir.filePath(QStringLiteral("config"))});
    SystemShortcutChecker checker(shortcuts, &desktop, nullptr);
    QSignalSpy changed(&checker, &SystemShortcutChecker::changed);
    desktop.start();
    ASSERT_TRUE(changed.wait());
    const qsizetype started = calls(dir).size();
    ASSERT_GT(started, 0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(checker.enabledIDs(), (QList<int>{28, 30, 184}));
        EXPECT_FALSE(checker.hasConflict());
        EXPECT_FALSE(checker.competitorRunning());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(calls(dir).size(), started);
}
