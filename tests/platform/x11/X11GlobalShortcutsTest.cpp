// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11GlobalShortcuts.h"
#include "core/DefaultsStore.h"
#include "shell/GlobalShortcuts.h"
#include "shell/HotKeyDispatcher.h"
#include "shell/Hotkeys.h"
#include "shell/ShortcutRecorder.h"
#include "shell/SystemShortcutChecker.h"
#include "support/FakeApplicationShell.h"
#include "support/FakePermissionStatus.h"
#include "support/ShellDoubles.h"

#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr int waitMs = 5000;

// Typed through XTest, as a user's keyboard would.
void type(const char *keys)
{
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)}), 0);
}

class KeyLog : public QWidget
{
public:
    struct Press
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
    };
    QList<Press> presses;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!KeyChord::isModifierKey(event->key()))
            presses.append({event->key(), event->modifiers(), event->nativeScanCode()});
    }
};

class X11GlobalShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_backend.available()) << "needs an X server";
        m_dispatcher = std::make_unique<HotKeyDispatcher>(
            m_shortcuts, HotKeyDispatcher::Services{.permissions = m_permissions,
                                                    .shell = m_shell,
                                                    .capture = m_capture,
                                                    .recording = m_recording,
                                                    .pins = m_pins,
                                                    .history = m_history});
        m_dispatcher->registerHotKeys();
    }

    bool waitForRequests(qsizetype count)
    {
        return QTest::qWaitFor([&] { return m_requests.size() >= count; }, waitMs);
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    X11GlobalShortcuts m_backend;
    GlobalShortcuts m_shortcuts{m_store, &m_backend};
    test::FakePermissionStatus m_permissions;
    test::FakeApplicationShell m_shell;
    test::FakeCaptureService m_capture;
    test::FakeRecordingService m_recording;
    test::FakePinService m_pins;
    test::FakeHistoryService m_history;
    QList<CaptureRequest> &m_requests = m_capture.started;
    std::unique_ptr<HotKeyDispatcher> m_dispatcher;
};

} // namespace

TEST_F(X11GlobalShortcutsTest, APressAnywhereReachesTheDispatchAlsoWithNumLockOn)
{
    ASSERT_FALSE(m_shortcuts.hasRefusedGrab());
    type("ctrl+shift+4");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(m_requests.first(), CaptureRequest::of(CaptureRequest::Kind::area));

    type("Num_Lock");
    type("ctrl+shift+3");
    type("Num_Lock");
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(m_requests.last(), CaptureRequest::of(CaptureRequest::Kind::fullscreen));

    // Other modifiers are other keys: a key of ours typed after them is the next request.
    type("ctrl+alt+shift+4");
    type("ctrl+shift+3");
    ASSERT_TRUE(waitForRequests(3));
    EXPECT_EQ(m_requests.size(), 3);
    EXPECT_EQ(m_requests.last(), CaptureRequest::of(CaptureRequest::Kind::fullscreen));
}

TEST_F(X11GlobalShortcutsTest, WhileSuspendedTheKeysReachTheFocusedWindow)
{
    KeyLog window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    m_shortcuts.setEnabled(false);
    type("ctrl+shift+4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.presses.isEmpty(); }, waitMs));
    EXPECT_TRUE(m_requests.isEmpty());

    // What a recorder gets from that press binds the key "4", not the "$" that shift makes of it.
    const KeyLog::Press press = window.presses.first();
    EXPECT_EQ(m_backend.chordFromKeyEvent(press.key, press.modifiers, press.scanCode),
              (KeyChord{Qt::Key_4, ctrlShift}));

    m_shortcuts.setEnabled(true);
    type("ctrl+shift+4");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(window.presses.size(), 1);
}

// An overlay of ours holding the keyboard suspends the passive grabs on the server; a bound chord still
// arrives, and the window holding the keyboard never sees it, while other keys reach it as typed.
TEST_F(X11GlobalShortcutsTest, APressReachesTheDispatchWhileOurWindowHoldsTheKeyboard)
{
    KeyLog window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowHandle()->setKeyboardGrabEnabled(true); }, waitMs));

    type("ctrl+shift+4");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(m_requests.first(), CaptureRequest::of(CaptureRequest::Kind::area));
    type("a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.presses.isEmpty(); }, waitMs));
    EXPECT_EQ(window.presses.size(), 1);
    EXPECT_EQ(window.presses.first().key, Qt::Key_A);

    // Suspended (a recorder waits for keys): the chord is the window's again.
    m_shortcuts.setEnabled(false);
    type("ctrl+shift+4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.presses.size() == 2; }, waitMs));
    EXPECT_EQ(m_requests.size(), 1);
    window.windowHandle()->setKeyboardGrabEnabled(false);
}

TEST_F(X11GlobalShortcutsTest, KeysAnotherClientHoldsAreRefusedAndReported)
{
    const KeyChord keys{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier};
    auto otherProgram = std::make_unique<X11GlobalShortcuts>();
    std::optional<bool> theirs;
    otherProgram->grab(QStringLiteral("theirs"), keys, [&theirs](bool taken) { theirs = taken; });
    EXPECT_FALSE(theirs) << "the answer comes queued, after grab returned";
    ASSERT_TRUE(QTest::qWaitFor([&] { return theirs.has_value(); }, waitMs));
    ASSERT_TRUE(*theirs);

    QSignalSpy refused(&m_shortcuts, &GlobalShortcuts::grabRefused);
    m_shortcuts.setBinding(Hotkeys::captureWindow(), keys);
    EXPECT_FALSE(m_shortcuts.isRefused(Hotkeys::captureWindow())) << "not known before the answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.count() == 1; }, waitMs));
    EXPECT_TRUE(m_shortcuts.isRefused(Hotkeys::captureWindow()));
    const SystemShortcutChecker checker(m_shortcuts, nullptr, nullptr);
    EXPECT_TRUE(checker.hasConflict());

    // Once the other program lets go, resuming takes the keys.
    otherProgram.reset();
    m_shortcuts.setEnabled(false);
    m_shortcuts.setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_shortcuts.isRefused(Hotkeys::captureWindow()));
    EXPECT_EQ(refused.count(), 1);
    type("ctrl+alt+k");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(m_requests.first(), CaptureRequest::of(CaptureRequest::Kind::window));
}

TEST_F(X11GlobalShortcutsTest, ARecorderBindsTheUnshiftedKeyWhichThenWorksEverywhere)
{
    const SystemShortcutChecker checker(m_shortcuts, nullptr, nullptr);
    ShortcutRecorder recorder(m_shortcuts, checker, Hotkeys::captureWindow());
    recorder.show();
    recorder.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&recorder));
    recorder.startRecording();

    // Suspended while recording: the area shortcut's keys go to the recorder, which refuses them as taken.
    QStringList messages;
    QObject::connect(&recorder, &ShortcutRecorder::message,
                     [&messages](const QString &text) { messages << text; });
    type("ctrl+shift+4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, waitMs));
    EXPECT_EQ(messages.first(), QStringLiteral("Already used by Capture Area"));
    EXPECT_TRUE(m_requests.isEmpty());

    // Shift+7 types "&"; the binding is the key "7".
    type("ctrl+shift+7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.isRecording(); }, waitMs));
    EXPECT_EQ(m_shortcuts.binding(Hotkeys::captureWindow()), (KeyChord{Qt::Key_7, ctrlShift}));
    EXPECT_TRUE(m_shortcuts.isEnabled());

    type("ctrl+shift+7");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(m_requests.first(), CaptureRequest::of(CaptureRequest::Kind::window));
}
