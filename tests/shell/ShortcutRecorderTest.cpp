// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShortcutRecorder.h"
#include "core/DefaultsStore.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/RecordingSession.h"
#include "shell/SystemShortcutChecker.h"
#include "support/FakeDesktopSettings.h"
#include "support/FakeShortcutBackend.h"
#include "support/KeyChordPrinting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace quillo;

namespace {

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

class ShortcutRecorderTest : public ::testing::Test
{
protected:
    std::unique_ptr<ShortcutRecorder> makeRecorder(const ShortcutName &name)
    {
        auto recorder = std::make_unique<ShortcutRecorder>(m_shortcuts, m_checker, name);
        recorder->setBeep([this] { ++m_beeps; });
        QObject::connect(recorder.get(), &ShortcutRecorder::message,
                         [this](const QString &text) { m_messages << text; });
        recorder->show();
        recorder->activateWindow();
        return recorder;
    }

    static void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
    }

    static void click(QWidget *target)
    {
        const QPointF centre = QRectF(target->rect()).center();
        QMouseEvent down(QEvent::MouseButtonPress, centre, target->mapToGlobal(centre), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, centre, target->mapToGlobal(centre), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QApplication::sendEvent(target, &up);
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    FakeShortcutBackend m_backend;
    GlobalShortcuts m_shortcuts{m_store, &m_backend};
    // The desktop's table: empty (no screenshot keys) unless a test says otherwise.
    FakeDesktopSettings m_desktop;
    SystemShortcutChecker m_checker{m_shortcuts, &m_desktop, nullptr};
    QStringList m_messages;
    int m_beeps = 0;
};

} // namespace

TEST_F(ShortcutRecorderTest, KeyRules)
{
    struct Row
    {
        const char *name;
        const ShortcutName &edited;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<QString> message;
        int beeps;
        bool stillRecording;
        std::optional<KeyChord> bindingAfter;
        bool desktopTableMissing = false;
    };
    const QString addModifier = QStringLiteral("Add a modifier key");
    const Row rows[] = {
        {"control-option-K is accepted", Hotkeys::captureWindow(), Qt::Key_K,
         Qt::MetaModifier | Qt::AltModifier, std::nullopt, 0, false,
         KeyChord{Qt::Key_K, Qt::MetaModifier | Qt::AltModifier}},
        {"plain K needs a modifier", Hotkeys::captureWindow(), Qt::Key_K, Qt::NoModifier, addModifier, 1,
         true, std::nullopt},
        {"shift alone is no modifier", Hotkeys::captureWindow(), Qt::Key_K, Qt::ShiftModifier, addModifier, 1,
         true, std::nullopt},
        {"Escape keeps the old binding", Hotkeys::captureArea(), Qt::Key_Escape, Qt::NoModifier, std::nullopt,
         0, false, KeyChord{Qt::Key_4, ctrlShift}},
        {"Delete alone clears", Hotkeys::captureArea(), Qt::Key_Backspace, Qt::NoModifier, std::nullopt, 0,
         false, std::nullopt},
        {"Forward Delete alone clears", Hotkeys::captureArea(), Qt::Key_Delete, Qt::NoModifier, std::nullopt,
         0, false, std::nullopt},
        {"shift-Delete is refused", Hotkeys::captureArea(), Qt::Key_Backspace, Qt::ShiftModifier, addModifier,
         1, true, KeyChord{Qt::Key_4, ctrlShift}},
        {"command-Delete is a binding", Hotkeys::captureWindow(), Qt::Key_Backspace, Qt::ControlModifier,
         std::nullopt, 0, false, KeyChord{Qt::Key_Backspace, Qt::ControlModifier}},
        {"another entry's binding", Hotkeys::captureWindow(), Qt::Key_3, ctrlShift,
         QStringLiteral("Already used by Capture Fullscreen"), 1, true, std::nullopt},
        {"its own binding again", Hotkeys::captureArea(), Qt::Key_4, ctrlShift, std::nullopt, 0, false,
         KeyChord{Qt::Key_4, ctrlShift}},
        {"a modifier key alone is ignored", Hotkeys::captureWindow(), Qt::Key_Control, Qt::ControlModifier,
         std::nullopt, 0, true, std::nullopt},
        {"shift pressed first is no refusal", Hotkeys::captureWindow(), Qt::Key_Shift, Qt::ShiftModifier,
         std::nullopt, 0, true, std::nullopt},
        {"the desktop's screenshot key is stored with a warning", Hotkeys::captureWindow(), Qt::Key_4,
         ctrlShift | Qt::MetaModifier, ShortcutRecorder::systemConflictMessage(), 0, false,
         KeyChord{Qt::Key_4, ctrlShift | Qt::MetaModifier}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_shortcuts.reset(Hotkeys::allNames());
        m_messages.clear();
        m_beeps = 0;
        m_desktop.shortcuts = row.desktopTableMissing ? std::nullopt : std::optional(DesktopShortcutTable());
        auto recorder = makeRecorder(row.edited);
        recorder->startRecording();
        ASSERT_TRUE(recorder->isRecording());
        EXPECT_FALSE(m_shortcuts.isEnabled());

        press(recorder.get(), row.key, row.modifiers);

        EXPECT_EQ(m_messages, row.message ? QStringList{*row.message} : QStringList());
        EXPECT_EQ(m_beeps, row.beeps);
        EXPECT_EQ(recorder->isRecording(), row.stillRecording);
        EXPECT_EQ(m_shortcuts.isEnabled(), !row.stillRecording);
        EXPECT_EQ(m_shortcuts.binding(row.edited), row.bindingAfter);
        EXPECT_EQ(recorder->shortcut(), row.bindingAfter);
        recorder->cancelRecording();
    }
}

TEST_F(ShortcutRecorderTest, EveryRecorderShowsTheNewBinding)
{
    auto editing = makeRecorder(Hotkeys::pinLast());
    auto other = makeRecorder(Hotkeys::pinLast());
    EXPECT_EQ(other->labelText(), QStringLiteral("Record shortcut"));
    QSignalSpy changed(&m_shortcuts, &GlobalShortcuts::shortcutsChanged);

    click(editing.get());
    EXPECT_EQ(editing->labelText(), QStringLiteral("Type shortcut…"));
    press(editing.get(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(other->labelText(),
              GlobalShortcuts::displayText({Qt::Key_P, Qt::ControlModifier | Qt::AltModifier}));
    EXPECT_TRUE(other->showsClearButton());

    editing->clear();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(other->labelText(), QStringLiteral("Record shortcut"));
    EXPECT_EQ(other->accessibleDescription(), QStringLiteral("None"));
}

TEST_F(ShortcutRecorderTest, OneRecorderRecordsAtATimeAndShortcutsStaySuspendedUntilTheLastEnds)
{
    auto first = makeRecorder(Hotkeys::captureWindow());
    auto second = makeRecorder(Hotkeys::selfTimer());
    first->startRecording();
    second->startRecording();
    EXPECT_FALSE(first->isRecording());
    EXPECT_TRUE(second->isRecording());
    EXPECT_FALSE(m_shortcuts.isEnabled());

    // The first session ending late must not switch the shortcuts back on under the second.
    first->cancelRecording();
    EXPECT_FALSE(m_shortcuts.isEnabled());

    press(second.get(), Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(second->isRecording());
    EXPECT_TRUE(m_shortcuts.isEnabled());
    EXPECT_EQ(RecordingSession::current(), nullptr);
}

TEST_F(ShortcutRecorderTest, ClickingAgainCancelsAndHidingEndsRecording)
{
    auto recorder = makeRecorder(Hotkeys::captureArea());
    click(recorder.get());
    ASSERT_TRUE(recorder->isRecording());
    click(recorder.get());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(m_shortcuts.isEnabled());
    EXPECT_EQ(recorder->shortcut(), (KeyChord{Qt::Key_4, ctrlShift}));

    click(recorder.get());
    recorder->hide();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(m_shortcuts.isEnabled());
}

TEST_F(ShortcutRecorderTest, ADisabledRecorderIgnoresClicksAndHasNoClearButton)
{
    auto recorder = makeRecorder(Hotkeys::captureArea());
    EXPECT_TRUE(recorder->showsClearButton());
    recorder->setEnabled(false);
    EXPECT_FALSE(recorder->showsClearButton());
    click(recorder.get());
    recorder->startRecording();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(m_shortcuts.isEnabled());
}

TEST_F(ShortcutRecorderTest, KeysOfOtherWindowsPassAndLeavingTheWindowEndsRecording)
{
    auto recorder = makeRecorder(Hotkeys::captureWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(recorder.get()));
    QWidget otherWindow;
    otherWindow.show();
    recorder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(recorder.get()));
    recorder->startRecording();

    press(&otherWindow, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(m_shortcuts.binding(Hotkeys::captureWindow()), std::nullopt);

    otherWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(m_shortcuts.isEnabled());
}

TEST_F(ShortcutRecorderTest, KeysHeldByAnotherProgramAreReported)
{
    QObject context;
    m_shortcuts.registerAction(Hotkeys::captureWindow(), &context, [] {});
    const KeyChord taken{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier};
    m_backend.heldElsewhere = {taken};
    auto recorder = makeRecorder(Hotkeys::captureWindow());
    recorder->startRecording();
    press(recorder.get(), taken.key, taken.modifiers);
    // Stored anyway, like a clash with the desktop: the user decides which program keeps the keys.
    EXPECT_EQ(m_shortcuts.binding(Hotkeys::captureWindow()), taken);
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Already used by another application")});
    EXPECT_TRUE(m_checker.hasConflict());
}

TEST_F(ShortcutRecorderTest, DestroyingARecordingRecorderResumesTheShortcuts)
{
    auto recorder = makeRecorder(Hotkeys::captureWindow());
    recorder->startRecording();
    ASSERT_FALSE(m_shortcuts.isEnabled());
    recorder.reset();
    EXPECT_TRUE(m_shortcuts.isEnabled());
    EXPECT_EQ(RecordingSession::current(), nullptr);
}
