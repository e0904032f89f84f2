// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Hotkeys.h"
#include "core/DefaultsStore.h"
#include "shell/GlobalShortcuts.h"
#include "shell/HotKeyDispatcher.h"
#include "shell/KeyCodeTable.h"
#include "shell/RemoteCommand.h"
#include "support/FakeApplicationShell.h"
#include "support/FakePermissionStatus.h"
#include "support/FakeShortcutBackend.h"
#include "support/KeyChordPrinting.h"
#include "support/ShellDoubles.h"

#include <QJsonValue>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quillo;

namespace {

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

KeyChord chord(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return KeyChord{key, modifiers};
}

class HotkeysTest : public ::testing::Test
{
protected:
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("settings.json")); }

    QTemporaryDir m_dir;
    std::unique_ptr<DefaultsStore> m_store = std::make_unique<DefaultsStore>(settingsPath());
    FakeShortcutBackend m_backend;
    GlobalShortcuts m_shortcuts{*m_store, &m_backend};
};

} // namespace

TEST(KeyCodeTableTest, DesignKeyCodesAndFlagsMapToQtKeys)
{
    struct Row
    {
        int keyCode;
        Qt::Key key;
    };
    for (const Row &row :
         {Row{20, Qt::Key_3}, Row{21, Qt::Key_4}, Row{23, Qt::Key_5}, Row{53, Qt::Key_Escape},
          Row{51, Qt::Key_Backspace}, Row{117, Qt::Key_Delete}, Row{40, Qt::Key_K}}) {
        SCOPED_TRACE(row.keyCode);
        EXPECT_EQ(KeyCodeTable::qtKey(row.keyCode), row.key);
    }
    EXPECT_FALSE(KeyCodeTable::qtKey(52).has_value());
    EXPECT_EQ(KeyCodeTable::qtModifiers(0x120000), ctrlShift);
    EXPECT_EQ(KeyCodeTable::qtModifiers(0x40000), Qt::MetaModifier);
    EXPECT_EQ(KeyCodeTable::qtModifiers(0x80000), Qt::AltModifier);
    // Caps lock (0x10000) and the function flag (0x800000) are not modifiers of a binding.
    EXPECT_EQ(KeyCodeTable::qtModifiers(0x10000 | 0x800000 | 0x20000), Qt::ShiftModifier);

    // One table: every row translates both ways to itself, so no key or code appears twice.
    for (const auto &row : KeyCodeTable::rows()) {
        SCOPED_TRACE(row.keyCode);
        EXPECT_EQ(KeyCodeTable::keyCode(row.key), row.keyCode);
        EXPECT_EQ(KeyCodeTable::qtKey(row.keyCode), row.key);
    }
    for (quint64 flags : {quint64(0), quint64(0x20000), quint64(0x1E0000), quint64(0x140000)})
        EXPECT_EQ(KeyCodeTable::flags(KeyCodeTable::qtModifiers(flags)), flags);
}

TEST(HotkeysCatalogueTest, FifteenNamesInCatalogueOrderWithTitlesAndDefaults)
{
    struct Row
    {
        const char *identifier;
        const char *title;
        std::optional<KeyChord> defaultBinding;
    };
    const Row expected[] = {
        {"allInOne", "All-In-One", chord(Qt::Key_5, ctrlShift)},
        {"captureArea", "Capture Area", chord(Qt::Key_4, ctrlShift)},
        {"captureFullscreen", "Capture Fullscreen", chord(Qt::Key_3, ctrlShift)},
        {"captureWindow", "Capture Window", std::nullopt},
        {"capturePrevious", "Capture Previous Area", std::nullopt},
        {"selfTimer", "Self-Timer", std::nullopt},
        {"scrollingCapture", "Scrolling Capture", std::nullopt},
        {"captureText", "Capture Text (OCR)", std::nullopt},
        {"translateText", "Translate Text", std::nullopt},
        {"askClaude", "Ask Claude About Area", std::nullopt},
        {"recordScreen", "Record Screen / Stop", std::nullopt},
        {"recordGIF", "Record GIF / Stop", std::nullopt},
        {"pauseRecording", "Pause / Resume Recording", std::nullopt},
        {"captureHistory", "Capture History", std::nullopt},
        {"pinLast", "Pin last capture", std::nullopt},
    };
    const auto &entries = Hotkeys::allEntries();
    const auto names = Hotkeys::allNames();
    ASSERT_EQ(entries.size(), 15);
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(Hotkeys::captureEntries().size(), 10);
    EXPECT_EQ(Hotkeys::recordingEntries().size(), 3);
    EXPECT_EQ(Hotkeys::otherEntries().size(), 2);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].identifier);
        EXPECT_EQ(entries[i].name.identifier, QLatin1String(expected[i].identifier));
        EXPECT_EQ(names[i].identifier, QLatin1String(expected[i].identifier));
        EXPECT_EQ(entries[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(entries[i].name.defaultBinding, expected[i].defaultBinding);
        EXPECT_TRUE(entries[i].enabled);
    }
    EXPECT_EQ(Hotkeys::recordingEntries().first().name, Hotkeys::recordScreen());
    EXPECT_EQ(Hotkeys::otherEntries().last().name, Hotkeys::pinLast());
}

TEST_F(HotkeysTest, TitleUsingShortcutSkipsTheEditedNameAndNeedsExactModifiers)
{
    m_shortcuts.setBinding(Hotkeys::captureWindow(), chord(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier));
    struct Row
    {
        const char *name;
        KeyChord chord;
        const ShortcutName &edited;
        std::optional<QString> title;
    };
    const Row rows[] = {
        {"own binding is skipped", chord(Qt::Key_4, ctrlShift), Hotkeys::captureArea(), std::nullopt},
        {"another entry's default", chord(Qt::Key_4, ctrlShift), Hotkeys::captureWindow(),
         QStringLiteral("Capture Area")},
        {"extra modifier", chord(Qt::Key_4, ctrlShift | Qt::AltModifier), Hotkeys::captureWindow(),
         std::nullopt},
        {"missing modifier", chord(Qt::Key_4, Qt::ControlModifier), Hotkeys::captureWindow(), std::nullopt},
        {"a recorded binding", chord(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier), Hotkeys::pinLast(),
         QStringLiteral("Capture Window")},
        {"nobody's", chord(Qt::Key_J, Qt::ControlModifier), Hotkeys::pinLast(), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_shortcuts.titleUsing(row.chord, row.edited.identifier), row.title);
    }
}

TEST_F(HotkeysTest, BindingsPersistIncludingARemovedDefault)
{
    QSignalSpy changed(&m_shortcuts, &GlobalShortcuts::shortcutsChanged);
    m_shortcuts.setBinding(Hotkeys::captureArea(), std::nullopt);
    m_shortcuts.setBinding(Hotkeys::pinLast(), chord(Qt::Key_P, Qt::MetaModifier | Qt::AltModifier));
    EXPECT_EQ(changed.count(), 2);
    ASSERT_TRUE(m_store->flush());

    DefaultsStore reopened(settingsPath());
    GlobalShortcuts again(reopened, nullptr);
    EXPECT_EQ(again.binding(Hotkeys::captureArea()), std::nullopt);
    EXPECT_EQ(again.binding(Hotkeys::pinLast()), chord(Qt::Key_P, Qt::MetaModifier | Qt::AltModifier));
    EXPECT_EQ(again.binding(Hotkeys::allInOne()), chord(Qt::Key_5, ctrlShift));

    again.reset(Hotkeys::allNames());
    EXPECT_EQ(again.binding(Hotkeys::captureArea()), chord(Qt::Key_4, ctrlShift));
    EXPECT_EQ(again.binding(Hotkeys::pinLast()), std::nullopt);
}

TEST_F(HotkeysTest, AnUnreadableStoredBindingGivesTheDefaultAndStaysInTheFile)
{
    const QString key = GlobalShortcuts::storageKey(Hotkeys::captureFullscreen().identifier);
    for (const QJsonValue &bad :
         {QJsonValue(42), QJsonValue(QStringLiteral("Ctrl+Shift+")),
          QJsonValue(QStringLiteral("Ctrl+A, Ctrl+B")), QJsonValue(QStringLiteral("Shift"))}) {
        SCOPED_TRACE(bad.toVariant().toString().toStdString());
        m_store->setValue(key, bad);
        EXPECT_EQ(m_shortcuts.binding(Hotkeys::captureFullscreen()), chord(Qt::Key_3, ctrlShift));
        EXPECT_EQ(m_store->jsonValue(key), bad);
    }
}

TEST_F(HotkeysTest, GrabsFollowBindingsAndTheSuspendSwitch)
{
    QObject context;
    int fired = 0;
    m_shortcuts.registerAction(Hotkeys::captureArea(), &context, [&fired] { ++fired; });
    m_shortcuts.registerAction(Hotkeys::captureWindow(), &context, [] {});
    EXPECT_EQ(m_backend.held(QStringLiteral("captureArea")), chord(Qt::Key_4, ctrlShift));
    EXPECT_EQ(m_backend.heldCount(), 1); // captureWindow is unbound

    EXPECT_TRUE(m_backend.press(chord(Qt::Key_4, ctrlShift)));
    EXPECT_EQ(fired, 1);

    // A new binding takes effect without registering again.
    m_shortcuts.setBinding(Hotkeys::captureArea(), chord(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(m_backend.press(chord(Qt::Key_4, ctrlShift)));
    EXPECT_TRUE(m_backend.press(chord(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier)));
    EXPECT_EQ(fired, 2);

    m_shortcuts.setEnabled(false);
    EXPECT_EQ(m_backend.heldCount(), 0);
    m_shortcuts.setEnabled(true);
    EXPECT_EQ(m_backend.held(QStringLiteral("captureArea")),
              chord(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier));

    m_shortcuts.setBinding(Hotkeys::captureArea(), std::nullopt);
    EXPECT_EQ(m_backend.heldCount(), 0);
}

TEST_F(HotkeysTest, KeysHeldByAnotherProgramAreReportedAndRetriedOnResume)
{
    m_backend.heldElsewhere = {chord(Qt::Key_5, ctrlShift)};
    QSignalSpy refused(&m_shortcuts, &GlobalShortcuts::grabRefused);
    QObject context;
    m_shortcuts.registerAction(Hotkeys::allInOne(), &context, [] {});
    m_shortcuts.registerAction(Hotkeys::captureArea(), &context, [] {});
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.first().first().toString(), QStringLiteral("allInOne"));
    EXPECT_TRUE(m_shortcuts.isRefused(Hotkeys::allInOne()));
    EXPECT_FALSE(m_shortcuts.isRefused(Hotkeys::captureArea()));

    // Suspended (a menu is open): what the last grab found is still known.
    m_shortcuts.setEnabled(false);
    EXPECT_TRUE(m_shortcuts.hasRefusedGrab());

    m_backend.heldElsewhere.clear();
    m_shortcuts.setEnabled(true);
    EXPECT_FALSE(m_shortcuts.hasRefusedGrab());
    EXPECT_EQ(m_backend.held(QStringLiteral("allInOne")), chord(Qt::Key_5, ctrlShift));
}

TEST_F(HotkeysTest, PressesDoNothingWhileSuspendedOrAfterTheOwnerIsGone)
{
    int fired = 0;
    auto context = std::make_unique<QObject>();
    m_shortcuts.registerAction(Hotkeys::captureFullscreen(), context.get(), [&fired] { ++fired; });
    m_shortcuts.setEnabled(false);
    m_backend.press(chord(Qt::Key_3, ctrlShift));
    m_shortcuts.setEnabled(true);
    context.reset();
    m_backend.press(chord(Qt::Key_3, ctrlShift));
    EXPECT_EQ(fired, 0);
}

namespace {

class DispatchTest : public HotkeysTest
{
protected:
    DispatchTest() { m_permissions.grantOnRefresh = true; }

    HotKeyDispatcher::Services services()
    {
        return HotKeyDispatcher::Services{.permissions = m_permissions,
                                          .shell = m_shell,
                                          .capture = m_capture,
                                          .recording = m_recording,
                                          .pins = m_pins,
                                          .history = m_history};
    }

    // Binds every name to Ctrl+Alt+<letter> so that each can be pressed.
    KeyChord bindForTest(const ShortcutName &name)
    {
        const auto index = Hotkeys::allNames().indexOf(name);
        const KeyChord keys =
            chord(static_cast<Qt::Key>(Qt::Key_A + index), Qt::ControlModifier | Qt::AltModifier);
        m_shortcuts.setBinding(name, keys);
        return keys;
    }

    QStringList m_log;
    test::FakePermissionStatus m_permissions{&m_log};
    bool &m_granted = m_permissions.granted;
    test::FakeApplicationShell m_shell{&m_log};
    test::FakeCaptureService m_capture{&m_log};
    test::FakeRecordingService m_recording{&m_log};
    test::FakePinService m_pins{&m_log};
    test::FakeHistoryService m_history{&m_log};
    QList<CaptureRequest> &m_requests = m_capture.started;
};

} // namespace

TEST_F(DispatchTest, EachShortcutRunsItsAction)
{
    using Kind = CaptureRequest::Kind;
    HotKeyDispatcher dispatcher(m_shortcuts, services());
    dispatcher.registerHotKeys();
    struct Row
    {
        const ShortcutName &name;
        std::optional<CaptureRequest> request;
        const char *hook;
    };
    const Row rows[] = {
        {Hotkeys::allInOne(), CaptureRequest::of(Kind::allInOne), nullptr},
        {Hotkeys::captureArea(), CaptureRequest::of(Kind::area), nullptr},
        {Hotkeys::captureFullscreen(), CaptureRequest::of(Kind::fullscreen), nullptr},
        {Hotkeys::captureWindow(), CaptureRequest::of(Kind::window), nullptr},
        {Hotkeys::capturePrevious(), CaptureRequest::of(Kind::previousArea), nullptr},
        {Hotkeys::selfTimer(), CaptureRequest::of(Kind::timer), nullptr},
        {Hotkeys::scrollingCapture(), CaptureRequest::of(Kind::scrolling), nullptr},
        {Hotkeys::captureText(), CaptureRequest::of(Kind::ocr), nullptr},
        {Hotkeys::translateText(), CaptureRequest::of(Kind::translate), nullptr},
        {Hotkeys::askClaude(), CaptureRequest::of(Kind::askClaude), nullptr},
        {Hotkeys::recordScreen(), CaptureRequest::record(false), nullptr},
        {Hotkeys::recordGIF(), CaptureRequest::record(true), nullptr},
        {Hotkeys::pauseRecording(), std::nullopt, "recording:pause"},
        {Hotkeys::captureHistory(), std::nullopt, "history"},
        {Hotkeys::pinLast(), std::nullopt, "pin"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.identifier.toStdString());
        m_log.clear();
        m_requests.clear();
        m_granted = false;
        ASSERT_TRUE(m_backend.press(bindForTest(row.name)));
        if (row.request) {
            // The permission is refreshed first, so a grant made a moment ago counts.
            EXPECT_EQ(m_log, QStringList{QStringLiteral("refresh")});
            ASSERT_EQ(m_requests.size(), 1);
            EXPECT_EQ(m_requests.first(), *row.request);
        } else {
            // These do not ask for the permission.
            EXPECT_EQ(m_log, QStringList{QString::fromLatin1(row.hook)});
            EXPECT_TRUE(m_requests.isEmpty());
        }
    }
    EXPECT_FALSE(CaptureRequest::record(true) == CaptureRequest::record(false));
}

// `quillo --capture WORD`: each word names one shortcut and runs exactly what its keys run; while a recorder
// waits for keys it is dropped like a press, but an open status menu (whose tray may never report it closed)
// holds back only the keys.
TEST_F(DispatchTest, EveryCommandWordRunsWhatItsShortcutsKeysRun)
{
    const std::pair<const char *, const ShortcutName &> words[] = {
        {"allinone", Hotkeys::allInOne()},
        {"area", Hotkeys::captureArea()},
        {"fullscreen", Hotkeys::captureFullscreen()},
        {"window", Hotkeys::captureWindow()},
        {"previous", Hotkeys::capturePrevious()},
        {"timer", Hotkeys::selfTimer()},
        {"scrolling", Hotkeys::scrollingCapture()},
        {"text", Hotkeys::captureText()},
        {"translate", Hotkeys::translateText()},
        {"ask", Hotkeys::askClaude()},
        {"record", Hotkeys::recordScreen()},
        {"gif", Hotkeys::recordGIF()},
        {"pause-recording", Hotkeys::pauseRecording()},
        {"history", Hotkeys::captureHistory()},
        {"pin-last", Hotkeys::pinLast()},
    };
    ASSERT_EQ(RemoteCommand::words().size(), std::size(words));
    HotKeyDispatcher dispatcher(m_shortcuts, services());
    EXPECT_FALSE(dispatcher.press(Hotkeys::captureArea())); // nothing registered yet
    dispatcher.registerHotKeys();
    for (const auto &[word, name] : words) {
        SCOPED_TRACE(word);
        const ShortcutName *named = RemoteCommand::shortcutOf(QString::fromLatin1(word));
        ASSERT_TRUE(named);
        EXPECT_EQ(named->identifier, name.identifier);
        m_log.clear();
        m_requests.clear();
        ASSERT_TRUE(m_backend.press(bindForTest(name)));
        const QStringList byKeys = m_log;
        const QList<CaptureRequest> requestsByKeys = m_requests;
        m_log.clear();
        m_requests.clear();
        EXPECT_TRUE(dispatcher.press(*named));
        EXPECT_EQ(m_log, byKeys);
        EXPECT_EQ(m_requests, requestsByKeys);

        m_shortcuts.setEnabled(false);
        m_log.clear();
        m_requests.clear();
        EXPECT_TRUE(dispatcher.press(*named));
        EXPECT_TRUE(m_log.isEmpty());
        EXPECT_TRUE(m_requests.isEmpty());
        m_shortcuts.setEnabled(true);

        m_shortcuts.setMenuOpen(true);
        m_log.clear();
        m_requests.clear();
        m_backend.press(bindForTest(name));
        EXPECT_TRUE(m_log.isEmpty() && m_requests.isEmpty()) << "a key ran while the menu was open";
        EXPECT_TRUE(dispatcher.press(*named));
        EXPECT_EQ(m_log, byKeys);
        EXPECT_EQ(m_requests, requestsByKeys);
        m_shortcuts.setMenuOpen(false);
    }
    for (const char *unknown : {"", "Area", "capture", "area ", "pauseRecording"})
        EXPECT_EQ(RemoteCommand::shortcutOf(QString::fromLatin1(unknown)), nullptr) << unknown;
}

TEST_F(DispatchTest, WithoutThePermissionOnboardingOpensInsteadOfACapture)
{
    m_permissions.grantOnRefresh = false;
    HotKeyDispatcher dispatcher(m_shortcuts, services());
    dispatcher.registerHotKeys();
    m_backend.press(chord(Qt::Key_4, ctrlShift));
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("refresh"), QStringLiteral("onboarding:permissions")}));
    EXPECT_TRUE(m_requests.isEmpty());

    m_permissions.grantOnRefresh = true;
    m_log.clear();
    m_backend.press(chord(Qt::Key_4, ctrlShift));
    ASSERT_EQ(m_requests.size(), 1);
    EXPECT_EQ(m_requests.first(), CaptureRequest::of(CaptureRequest::Kind::area));
}

TEST_F(DispatchTest, NothingHappensOnceTheDispatcherIsGone)
{
    {
        HotKeyDispatcher dispatcher(m_shortcuts, services());
        dispatcher.registerHotKeys();
    }
    m_backend.press(chord(Qt::Key_4, ctrlShift));
    EXPECT_TRUE(m_log.isEmpty());
    EXPECT_TRUE(m_requests.isEmpty());
}
