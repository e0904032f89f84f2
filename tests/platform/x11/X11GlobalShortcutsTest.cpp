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

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <atomic>
#include <cstdlib>
#include <thread>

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

// Another program on the same server, on a thread of its own, that wants Ctrl+Shift+3 too and asks for it
// again and again until stopped: it gets the key only at a moment when we do not hold it.
class KeyWanter
{
public:
    KeyWanter() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        xcb_connection_t *c = m_connection.get();
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, '3');
        m_keycode = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        m_thread = std::thread([this] { askUntilStopped(); });
    }
    ~KeyWanter()
    {
        m_stop = true;
        m_thread.join();
    }
    bool knowsTheKey() const { return m_keycode != 0; }
    bool gotIt() const { return m_gotIt; }
    int attempts() const { return m_attempts; }

private:
    void askUntilStopped()
    {
        xcb_connection_t *c = m_connection.get();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        while (!m_stop && m_keycode) {
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(c, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, m_keycode,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            xcb_generic_error_t *error = xcb_request_check(c, cookie);
            ++m_attempts;
            if (!error) {
                m_gotIt = true;
                return;
            }
            std::free(error);
        }
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_keycode_t m_keycode = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_gotIt = false;
    std::atomic<int> m_attempts = 0;
    std::thread m_thread;
};

// Writes the server's keyboard or modifier map back unchanged: every client is told the keyboard changed,
// as when XTest's keyboard first types in a session, a keyboard is plugged in or the layout is set again.
class KeyboardMaps
{
public:
    KeyboardMaps() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect) {}

    void rewriteKeyboardMap()
    {
        xcb_connection_t *c = m_connection.get();
        const xcb_setup_t *setup = xcb_get_setup(c);
        const uint8_t first = setup->min_keycode;
        const uint8_t count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *map =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
        ASSERT_NE(map, nullptr);
        xcb_change_keyboard_mapping(c, count, first, map->keysyms_per_keycode,
                                    xcb_get_keyboard_mapping_keysyms(map));
        std::free(map);
        sync();
    }
    void rewriteModifierMap()
    {
        xcb_connection_t *c = m_connection.get();
        xcb_get_modifier_mapping_reply_t *map =
            xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
        ASSERT_NE(map, nullptr);
        std::free(xcb_set_modifier_mapping_reply(
            c,
            xcb_set_modifier_mapping(c, map->keycodes_per_modifier, xcb_get_modifier_mapping_keycodes(map)),
            nullptr));
        std::free(map);
    }

private:
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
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

// A keyboard change makes us take every key again under the new map. A press at any moment meanwhile is
// still ours, and another program asking for our keys meanwhile is refused: the keys are never let go.
TEST_F(X11GlobalShortcutsTest, KeysStayOursWhileTheKeyboardChanges)
{
    struct Case
    {
        const char *name;
        int keyboardMaps;
        int modifierMaps;
        // A press typed between the changes, before we have read them; else one typed after them all.
        bool pressDuringChange;
    };
    const Case cases[] = {
        {"the keyboard map", 1, 0, false},
        {"the modifier map", 0, 1, false},
        {"both, as XTest's first key in a session", 1, 1, true},
        {"a burst of changes, a key in the middle", 6, 6, true},
    };
    qsizetype expected = 0;
    KeyboardMaps maps;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyWanter other;
        ASSERT_TRUE(other.knowsTheKey());
        for (int i = 0; i < std::max(c.keyboardMaps, c.modifierMaps); ++i) {
            if (i < c.keyboardMaps)
                maps.rewriteKeyboardMap();
            if (i < c.modifierMaps)
                maps.rewriteModifierMap();
            if (c.pressDuringChange && i == 0) {
                type("ctrl+shift+3");
                ++expected;
            }
        }
        if (!c.pressDuringChange) {
            // Events are read in order: once this press reaches us, every change before it was handled.
            type("ctrl+shift+4");
            ++expected;
        }
        ASSERT_TRUE(waitForRequests(expected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return other.gotIt() || other.attempts() >= 2; }, waitMs));
        EXPECT_FALSE(other.gotIt());
        type("ctrl+shift+3");
        ASSERT_TRUE(waitForRequests(++expected));
        EXPECT_EQ(m_requests.last(), CaptureRequest::of(CaptureRequest::Kind::fullscreen));
    }
}
