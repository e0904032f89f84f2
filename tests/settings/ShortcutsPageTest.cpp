// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Shortcuts page over the real shortcut facility, recorder and conflict checker, with the key grabs of
// a test backend: what the page changes reaches the grabs at once, and the warnings follow.
#include "settings/ShortcutsPage.h"
#include "settings/ConflictBanner.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsText.h"
#include "settings/SettingsWindowController.h"
#include "settings/SettingsWindows.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/ShortcutRecorder.h"
#include "shell/ShortcutSettingsService.h"
#include "shell/SystemShortcutChecker.h"
#include "support/FakeDesktopSettings.h"
#include "support/FakeProcessList.h"
#include "support/FakeShortcutBackend.h"
#include "ui/StyledButton.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quillo;
using namespace quillo::test;

namespace {

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

class ShortcutsPageTest : public SettingsFixture
{
protected:
    ShortcutsPageTest()
    {
        for (const ShortcutName &name : Hotkeys::allNames())
            shortcuts.registerAction(name, &owner, [this, id = name.identifier] { pressed << id; });
        shell.shortcutService = &service;
    }

    ShortcutRecorder *recorder(ShortcutsPage &page, const QString &title)
    {
        for (SettingsRow *row : page.findChildren<SettingsRow *>()) {
            if (row->label() == title)
                return qobject_cast<ShortcutRecorder *>(row->control());
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }

    static bool shown(ConflictBanner *banner) { return !banner->parentWidget()->isHidden(); }

    void record(ShortcutRecorder *target, KeyChord chord)
    {
        target->startRecording();
        ASSERT_TRUE(target->isRecording());
        target->handleKey(chord.key, chord.modifiers);
        ASSERT_FALSE(target->isRecording());
    }

    FakeShortcutBackend backend;
    FakeDesktopSettings desktop;
    GlobalShortcuts shortcuts{*store, &backend};
    FakeProcessList processes;
    QStringList &running = processes.running;
    SystemShortcutChecker checker{shortcuts, &desktop, &processes, QStringList{QStringLiteral("rivalshot")}};
    ShortcutSettingsService service{shortcuts, checker, &desktop};
    QObject owner;
    QStringList pressed;
};

TEST_F(ShortcutsPageTest, EveryCatalogueEntryHasARecorderInItsGroup)
{
    ShortcutsPage page(context());
    QStringList titles;
    QStringList groups;
    for (SettingsGroup *group : page.findChildren<SettingsGroup *>()) {
        groups << group->titleText()->text();
        for (QWidget *row : group->rows()) {
            auto *settingsRow = qobject_cast<SettingsRow *>(row);
            if (!settingsRow)
                continue; // the note of a subsystem missing from the build
            titles << settingsRow->label();
            EXPECT_NE(qobject_cast<ShortcutRecorder *>(settingsRow->control()), nullptr);
        }
    }
    EXPECT_EQ(groups, (QStringList{"Capture", "Recording", "Tools"}));
    QStringList catalogue;
    for (const Hotkeys::Entry &entry : Hotkeys::allEntries())
        catalogue << entry.title;
    EXPECT_EQ(titles, catalogue);
    EXPECT_EQ(titles.size(), 15);
}

// A session where the desktop binds keys to commands: every row shows its command with a copy button, and
// the sway line of its current binding, wrapped inside the page however long the program's path; a
// shortcut this session cannot serve says why and cannot be copied.
TEST_F(ShortcutsPageTest, WithoutGlobalKeysEveryRowListsItsCommandToBind)
{
    const QString program = QStringLiteral("/opt/my apps/") + QString(60, u'q') + QStringLiteral("/quillo");
    service.setBoundByCommand(program);
    service.setUnavailability([](const QString &identifier) {
        return identifier == Hotkeys::captureWindow().identifier ? QStringLiteral("No window list here.")
                                                                 : QString();
    });
    ShortcutsPage page(context());
    page.resize(560, 2400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (SettingsRow *row : page.findChildren<SettingsRow *>()) {
        SCOPED_TRACE(row->label().toStdString());
        for (QWidget *part : row->findChildren<QWidget *>()) {
            const QRect inPage(part->mapTo(&page, QPoint(0, 0)), part->size());
            EXPECT_LE(inPage.right(), page.width())
                << part->metaObject()->className() << " runs off the page";
        }
        const bool window = row->label() == QLatin1String("Capture Window");
        EXPECT_EQ(row->help().contains(QLatin1String("No window list here.")), window);
        EXPECT_EQ(row->control()->isEnabled(), !window);
    }
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    page.grab().save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/shortcuts-bound-by-command.png"));
    const auto plain = [](QString text) { return text.remove(QChar(0x200B)); };
    ASSERT_NE(page.commandNote(), nullptr);
    EXPECT_TRUE(page.commandNote()->text().contains("keyboard shortcuts"));
    const struct
    {
        const char *title;
        const char *command;
        const char *sway;
    } rows[] = {
        {"Capture Fullscreen", "'%1' --capture fullscreen",
         "bindsym Ctrl+Shift+3 exec '%1' --capture fullscreen"},
        {"All-In-One", "'%1' --capture allinone", "bindsym Ctrl+Shift+5 exec '%1' --capture allinone"},
        {"Record GIF / Stop", "'%1' --capture gif", ""},
        {"Pin last capture", "'%1' --pin-last", ""},
    };
    int seen = 0;
    for (SettingsRow *row : page.findChildren<SettingsRow *>()) {
        EXPECT_EQ(qobject_cast<ShortcutRecorder *>(row->control()), nullptr) << row->label().toStdString();
        for (const auto &expected : rows) {
            if (row->label() != QLatin1String(expected.title))
                continue;
            SCOPED_TRACE(expected.title);
            ++seen;
            const QString command = QString::fromUtf8(expected.command).arg(program);
            const QString sway = QString::fromUtf8(expected.sway).arg(program);
            EXPECT_EQ(plain(row->help()), sway.isEmpty() ? command : command + u'\n' + sway);
            auto *copy = row->control()->findChild<StyledButton *>(QStringLiteral("copyCommand"));
            ASSERT_NE(copy, nullptr);
            QTest::mouseClick(copy, Qt::LeftButton);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
            // The sway line has its own button where there is one.
            auto *copySway = row->control()->findChild<StyledButton *>(QStringLiteral("copySwayLine"));
            ASSERT_EQ(copySway != nullptr, !sway.isEmpty());
            if (copySway) {
                QTest::mouseClick(copySway, Qt::LeftButton);
                EXPECT_EQ(QGuiApplication::clipboard()->text(), sway);
            }
            // The text can be selected, and a selection copied carries no break marks.
            EXPECT_TRUE(row->helpText()->textInteractionFlags() & Qt::TextSelectableByMouse);
            row->helpText()->setSelection(0, int(row->helpText()->text().size()));
            QTest::keyClick(row->helpText(), Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), plain(row->help()));
        }
    }
    EXPECT_EQ(seen, int(std::size(rows)));

    // Keys with Super, Alt and letters as sway writes them.
    shortcuts.setBinding(Hotkeys::captureArea(),
                         KeyChord{Qt::Key_A, Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier});
    EXPECT_EQ(service.swayBinding(Hotkeys::captureArea().identifier),
              QStringLiteral("bindsym Mod4+Mod1+Shift+a exec '%1' --capture area").arg(program));
}

// The page in the settings window at the window's own size, where the desktop binds keys to commands: every
// row is as tall as its wrapped text at the width it ends up with, nothing of it cut at the top or the
// bottom, whatever the length of the program's path.
TEST_F(ShortcutsPageTest, CommandRowsHoldTheirWrappedTextInTheWindow)
{
    const struct
    {
        const char *name;
        QString program;
    } cases[] = {
        {"long path",
         QStringLiteral(
             "/home/someone/.local/share/quillo-nightly-build/opt/Quillo Nightly 202612/usr/bin/quillo")},
        {"short path", QStringLiteral("/usr/bin/quillo")},
    };
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.setBoundByCommand(c.program);
        auto owned = std::make_unique<FakeSettingsShell>();
        owned->shortcutService = &service;
        SettingsWindows windows({*prefs, *store, scheduler, std::move(owned), nullptr});
        ASSERT_TRUE(windows.showSettings(SettingsTab::shortcuts));
        SettingsWindowController &window = *windows.settingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.size(), SettingsWindowController::initialSize);
        QCoreApplication::processEvents();
        int rows = 0;
        for (SettingsRow *row : window.findChildren<SettingsRow *>()) {
            SettingsText *help = row->helpText();
            if (!help || help->isHidden())
                continue;
            SCOPED_TRACE(row->label().toStdString());
            ++rows;
            EXPECT_GE(help->height(), help->heightForWidth(help->width())) << "the text is cut";
            const QRect inRow(help->mapTo(row, QPoint(0, 0)), help->size());
            EXPECT_TRUE(row->rect().contains(inRow)) << "the text runs out of its row";
        }
        EXPECT_EQ(rows, 15);
        EXPECT_TRUE(window.grab().save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/shortcuts-commands-%1.png")
                                           .arg(QString::fromUtf8(c.name).replace(u' ', u'-'))));
    }
}

TEST_F(ShortcutsPageTest, ARecordedShortcutIsGrabbedAtOnceAndTakesItsAction)
{
    ShortcutsPage page(context());
    const KeyChord chosen{Qt::Key_A, Qt::ControlModifier | Qt::AltModifier};
    record(recorder(page, QStringLiteral("Capture Area")), chosen);

    EXPECT_EQ(backend.held(Hotkeys::captureArea().identifier), chosen);
    EXPECT_TRUE(backend.press(chosen));
    EXPECT_EQ(pressed, QStringList{QStringLiteral("captureArea")});
    EXPECT_FALSE(backend.press(KeyChord{Qt::Key_4, ctrlShift})) << "the old keys are let go";
}

TEST_F(ShortcutsPageTest, RestoreDefaultsRegrabsTheDefaultsAndSaysSo)
{
    ShortcutsPage page(context());
    for (const ShortcutName &name : Hotkeys::allNames())
        shortcuts.setBinding(name, std::nullopt);
    shortcuts.setBinding(Hotkeys::pinLast(), KeyChord{Qt::Key_P, Qt::ControlModifier | Qt::AltModifier});
    EXPECT_EQ(backend.heldCount(), 1);

    page.restoreButton()->click();
    EXPECT_EQ(backend.held(Hotkeys::allInOne().identifier), (KeyChord{Qt::Key_5, ctrlShift}));
    EXPECT_EQ(backend.held(Hotkeys::captureArea().identifier), (KeyChord{Qt::Key_4, ctrlShift}));
    EXPECT_EQ(backend.held(Hotkeys::captureFullscreen().identifier), (KeyChord{Qt::Key_3, ctrlShift}));
    EXPECT_EQ(backend.heldCount(), 3) << "every other name is left without keys";
    EXPECT_EQ(recorder(page, QStringLiteral("Capture Area"))->shortcut(), (KeyChord{Qt::Key_4, ctrlShift}))
        << "the recorders show the restored keys";
    EXPECT_EQ(toast.message(), std::optional(QStringLiteral("Shortcuts restored")));
}

TEST_F(ShortcutsPageTest, WarningsFollowTheDesktopTheGrabsAndRunningPrograms)
{
    DesktopShortcutTable table;
    table.add(30, {KeyChord{Qt::Key_4, ctrlShift}});
    desktop.shortcuts = table;
    desktop.announce();
    ShortcutsPage page(context());
    EXPECT_TRUE(shown(page.desktopBanner()));
    EXPECT_FALSE(shown(page.refusedBanner()));
    EXPECT_FALSE(shown(page.competitorBanner()));
    EXPECT_EQ(page.competitorBanner()->button(), nullptr);

    page.desktopBanner()->button()->click();
    EXPECT_EQ(desktop.shortcutSettingsOpened, 1);

    // Our area keys moved away from the desktop's: no clash left. The new keys are another program's.
    const KeyChord taken{Qt::Key_F9, Qt::ControlModifier};
    backend.heldElsewhere = {taken};
    QStringList messages;
    QObject::connect(&toast, &ToastCenter::messageChanged, &owner,
                     [&messages](const std::optional<QString> &m) {
                         if (m)
                             messages << *m;
                     });
    record(recorder(page, QStringLiteral("Capture Area")), taken);
    EXPECT_FALSE(shown(page.desktopBanner()));
    EXPECT_TRUE(shown(page.refusedBanner()));
    EXPECT_TRUE(page.refusedBanner()->detailText()->text().contains(QStringLiteral("Capture Area")));
    EXPECT_TRUE(messages.contains(ShortcutRecorder::heldByOtherProgramMessage()))
        << messages.join(u'|').toStdString();

    running = {QStringLiteral("rivalshot")};
    page.refreshState();
    EXPECT_TRUE(shown(page.competitorBanner()));
    EXPECT_EQ(page.competitorBanner()->titleText()->text(), QStringLiteral("rivalshot is running"))
        << "the program found is named";
    running.clear();
    page.refreshState();
    EXPECT_FALSE(shown(page.competitorBanner()));
}

TEST_F(ShortcutsPageTest, WhereTheDesktopBindsTheKeysItsTriggersShowAndItSettlesClashes)
{
    // Keys that clash with the desktop's screenshot keys, and keys another program holds: conflicts where
    // we grab keys ourselves, the desktop's own business where it binds them.
    DesktopShortcutTable table;
    table.add(30, {KeyChord{Qt::Key_4, ctrlShift}});
    desktop.shortcuts = table;
    desktop.announce();
    const KeyChord systemKeys{Qt::Key_4, ctrlShift};
    backend.heldElsewhere = {KeyChord{Qt::Key_F9, Qt::ControlModifier}};
    backend.desktopBinds = true;
    backend.triggers.insert(QStringLiteral("captureArea"), QStringLiteral("Shift+Ctrl+4 (desktop)"));
    ShortcutsPage page(context());
    ASSERT_NE(page.desktopNote(), nullptr);
    EXPECT_EQ(page.commandNote(), nullptr);
    EXPECT_FALSE(shown(page.desktopBanner()));
    EXPECT_FALSE(checker.hasConflict());

    ShortcutRecorder *area = recorder(page, QStringLiteral("Capture Area"));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->labelText(), QStringLiteral("Shift+Ctrl+4 (desktop)"));
    EXPECT_EQ(area->toolTip(), ShortcutRecorder::desktopBindingTip());
    // Changed in the desktop's settings: the recorder follows.
    backend.changeTrigger(QStringLiteral("captureArea"), QStringLiteral("Alt+A"));
    EXPECT_EQ(area->labelText(), QStringLiteral("Alt+A"));

    // A recorded key is a proposal: no screenshot-key warning, the desktop has the last word.
    ShortcutRecorder *window = recorder(page, QStringLiteral("Capture Window"));
    ASSERT_TRUE(window);
    QSignalSpy messages(window, &ShortcutRecorder::message);
    shortcuts.setBinding(Hotkeys::captureArea(), std::nullopt);
    record(window, systemKeys);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().first().toString(), ShortcutRecorder::proposedToDesktopMessage());
    EXPECT_EQ(shortcuts.binding(Hotkeys::captureWindow()), systemKeys);
    // Offered to the desktop at once, though the recorder held the shortcuts back while it recorded.
    EXPECT_EQ(backend.held(QStringLiteral("captureWindow")), systemKeys);
    EXPECT_FALSE(shown(page.desktopBanner()));

    // Keys the desktop did not take: said on the row, not as another program's hold.
    messages.clear();
    record(window, KeyChord{Qt::Key_F9, Qt::ControlModifier});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().first().toString(), ShortcutRecorder::notTakenByDesktopMessage());
    EXPECT_FALSE(shown(page.refusedBanner()));
    EXPECT_FALSE(checker.hasConflict());

    page.findChild<StyledButton *>(QStringLiteral("openDesktopShortcuts"))->click();
    EXPECT_EQ(desktop.shortcutSettingsOpened, 1);
}

} // namespace
