// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DefaultsStore.h"
#include "shell/DesktopShortcutReader.h"
#include "shell/DesktopShortcutTable.h"
#include "support/FakeShortcutBackend.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "support/KeyChordPrinting.h"
#include "platform/RunningProcesses.h"
#include "shell/SystemShortcutChecker.h"

#include <QDir>
#include <QFile>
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
    SystemShortcutChecker checker(std::optional<DesktopShortcutTable> table)
    {
        return SystemShortcutChecker(m_shortcuts, [table] { return table; }, [] { return QStringList(); });
    }

    void unbindAll()
    {
        for (const ShortcutName &name : Hotkeys::allNames())
            m_shortcuts.setBinding(name, std::nullopt);
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    GlobalShortcuts m_shortcuts{m_store, nullptr};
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
        EXPECT_EQ(DesktopShortcutTable::parseGVariantStrings(QString::fromUtf8(row.text)), row.strings);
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
        EXPECT_EQ(DesktopShortcutTable::parseGtkAccelerator(QString::fromUtf8(row.text)), row.chord);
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
        EXPECT_EQ(DesktopShortcutTable::parseKdeShortcut(QString::fromUtf8(row.text)), row.chord);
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
        {"GNOME shell defaults", DesktopShortcutTable::fromGsettings(fixture("gnome-shell-keybindings.txt")),
         {28, 30, 184},
         {{Qt::Key_Print, Qt::ShiftModifier}, {Qt::Key_Print, Qt::AltModifier},
          {Qt::Key_R, ctrlShift | Qt::AltModifier}, print}},
        {"GNOME media keys, area to clipboard rebound",
         DesktopShortcutTable::fromGsettings(fixture("gnome-media-keys-rebound.txt")),
         {28, 29, 30, 31, 184},
         {print, {Qt::Key_Print, Qt::ControlModifier}, {Qt::Key_Print, Qt::ShiftModifier}, {Qt::Key_4, ctrlShift},
          {Qt::Key_R, ctrlShift | Qt::AltModifier}}},
        {"KDE", DesktopShortcutTable::fromKglobalshortcutsrc(fixture("kglobalshortcutsrc")),
         {28, 30, 184},
         {{Qt::Key_Print, Qt::ShiftModifier}, {Qt::Key_Print, Qt::MetaModifier},
          {Qt::Key_Print, Qt::MetaModifier | Qt::ShiftModifier}, {Qt::Key_4, ctrlShift},
          {Qt::Key_Print, Qt::MetaModifier | Qt::ControlModifier}, {Qt::Key_R, Qt::MetaModifier | Qt::ShiftModifier},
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
        DesktopShortcutTable::fromGsettings(QStringLiteral("org.gnome.shell.keybindings screenshot 42\n"));

    struct Row
    {
        const char *name;
        std::optional<DesktopShortcutTable> table;
        std::optional<KeyChord> captureArea;
        bool conflict;
    };
    const Row rows[] = {
        {"no table: all five count, defaults collide", std::nullopt, KeyChord{Qt::Key_4, ctrlShift}, true},
        {"GNOME defaults", DesktopShortcutTable::fromGsettings(fixture("gnome-shell-keybindings.txt")),
         KeyChord{Qt::Key_4, ctrlShift}, false},
        {"GNOME area rebound to our key", DesktopShortcutTable::fromGsettings(fixture("gnome-media-keys-rebound.txt")),
         KeyChord{Qt::Key_4, ctrlShift}, true},
        {"KDE region has our key too", DesktopShortcutTable::fromKglobalshortcutsrc(fixture("kglobalshortcutsrc")),
         KeyChord{Qt::Key_4, ctrlShift}, true},
        {"KDE, area moved away", DesktopShortcutTable::fromKglobalshortcutsrc(fixture("kglobalshortcutsrc")),
         KeyChord{Qt::Key_4, Qt::ControlModifier | Qt::AltModifier}, false},
        {"only 31 on, area on its keys", onlyAreaToClipboard, KeyChord{Qt::Key_4, ctrlShift | Qt::MetaModifier}, true},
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
        EXPECT_EQ(checker(row.table).hasConflict(), row.conflict);
    }
}

TEST_F(SystemShortcutCheckerTest, WithoutADesktopTableEveryIdCountsButUnboundShortcutsNeverCollide)
{
    const auto noTable = checker(std::nullopt);
    EXPECT_EQ(noTable.enabledIDs(), (QList<int>{28, 29, 30, 31, 184}));
    // The keypad flag plays no part, as caps lock does not.
    EXPECT_TRUE(noTable.conflicts(KeyChord{Qt::Key_3, ctrlShift | Qt::KeypadModifier}));
    EXPECT_TRUE(noTable.conflicts(KeyChord{Qt::Key_3, ctrlShift | Qt::MetaModifier}));
    EXPECT_FALSE(noTable.conflicts(KeyChord{Qt::Key_3, ctrlShift | Qt::AltModifier}));
    unbindAll();
    EXPECT_FALSE(noTable.hasConflict());
}

TEST_F(SystemShortcutCheckerTest, KeysHeldByAnotherProgramCountAsAConflict)
{
    FakeShortcutBackend backend;
    GlobalShortcuts grabbing(m_store, &backend);
    backend.heldElsewhere = {KeyChord{Qt::Key_5, ctrlShift}};
    QObject context;
    grabbing.registerAction(Hotkeys::allInOne(), &context, [] {});
    const SystemShortcutChecker checker(grabbing, [] { return std::optional(DesktopShortcutTable()); },
                                        [] { return QStringList(); });
    EXPECT_TRUE(checker.hasConflict());
}

TEST_F(SystemShortcutCheckerTest, CompetingProgramsAreFoundByProcessName)
{
    QStringList running = {QStringLiteral("bash"), QStringLiteral("shotgrabber")};
    const auto lister = [&running] { return running; };
    const SystemShortcutChecker withCompetitor(m_shortcuts, {}, lister, {QStringLiteral("shotgrabber")});
    EXPECT_TRUE(withCompetitor.competitorRunning());
    running.removeLast();
    EXPECT_FALSE(withCompetitor.competitorRunning());
    running << QStringLiteral("shotgrabber");
    const SystemShortcutChecker noneConfigured(m_shortcuts, {}, lister, {});
    EXPECT_FALSE(noneConfigured.competitorRunning());
}

TEST(RunningProcessesTest, ReadsTheNamesOfNumericEntries)
{
    QTemporaryDir proc;
    const QDir root(proc.path());
    for (const char *entry : {"1", "42", "7", "self", "sys"})
        ASSERT_TRUE(root.mkdir(QLatin1String(entry)));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("1/comm")), "systemd\n"));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("42/comm")), "shotgrabber\n"));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("self/comm")), "ignored\n"));
    // "7" ended between listing and reading: no comm file.
    QStringList names = RunningProcesses::names(proc.path());
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("shotgrabber"), QStringLiteral("systemd")}));
}

TEST(DesktopShortcutReaderTest, ReadsGsettingsOrKdeAndSaysWhenNoTableExists)
{
    QTemporaryDir dir;
    // Stands in for gsettings: knows the shell's schema only, like a desktop without the media-keys plugin.
    const QString gsettings = dir.filePath(QStringLiteral("gsettings"));
    const QByteArray script = "#!/bin/sh\n"
                              "[ \"$1\" = list-recursively ] || exit 2\n"
                              "[ \"$2\" = org.gnome.shell.keybindings ] || { echo 'No such schema' >&2; exit 1; }\n"
                              "cat '"
                              + fixturePath("gnome-shell-keybindings.txt").toUtf8() + "'\n";
    ASSERT_TRUE(writeFile(gsettings, script));
    ASSERT_TRUE(QFile::setPermissions(gsettings, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString missingProgram = dir.filePath(QStringLiteral("no-gsettings"));
    const QString missingFile = dir.filePath(QStringLiteral("no-kglobalshortcutsrc"));
    const QString kdeFile = fixturePath("kglobalshortcutsrc");

    struct Row
    {
        const char *name;
        DesktopShortcutReader::Sources sources;
        std::optional<QList<int>> enabled; // none: no table
    };
    const Row rows[] = {
        {"GNOME", {gsettings, missingFile, QStringLiteral("ubuntu:GNOME")}, QList<int>{28, 30, 184}},
        {"GNOME without gsettings", {missingProgram, kdeFile, QStringLiteral("GNOME")}, std::nullopt},
        {"KDE", {gsettings, kdeFile, QStringLiteral("KDE")}, QList<int>{28, 30, 184}},
        {"KDE without its file", {gsettings, missingFile, QStringLiteral("KDE")}, std::nullopt},
        {"another desktop with GNOME's schema", {gsettings, missingFile, QStringLiteral("XFCE")}, QList<int>{28, 30, 184}},
        {"another desktop with neither", {missingProgram, missingFile, QString()}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto table = DesktopShortcutReader::read(row.sources);
        ASSERT_EQ(table.has_value(), row.enabled.has_value());
        if (table) {
            EXPECT_EQ(SystemShortcutChecker::enabledIDs(table), *row.enabled);
        }
    }
    // KDE's table is told apart from GNOME's by its bindings: its area key includes Meta+Shift+Print.
    const auto kde = DesktopShortcutReader::read({gsettings, kdeFile, QStringLiteral("KDE")});
    ASSERT_TRUE(kde);
    EXPECT_TRUE(kde->entry(30).bindings.contains(KeyChord{Qt::Key_Print, Qt::MetaModifier | Qt::ShiftModifier}));
}

TEST(SystemShortcutCheckerSettingsTest, TheRunningDesktopsSettingsProgramComesFirst)
{
    EXPECT_EQ(SystemShortcutChecker::shortcutSettingsCommands(QStringLiteral("KDE")).first().program,
              QStringLiteral("systemsettings"));
    EXPECT_EQ(SystemShortcutChecker::shortcutSettingsCommands(QStringLiteral("GNOME")).first().program,
              QStringLiteral("gnome-control-center"));
}
