// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "core/UnavailableCaptureService.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/PermissionManager.h"
#include "shell/StatusItemController.h"
#include "shell/StatusMenuModel.h"
#include "shell/SystemShortcutChecker.h"
#include "shell/Updater.h"
#include "support/FakeDesktopLauncher.h"
#include "support/FakeDesktopSettings.h"
#include "support/FakeProcessList.h"
#include "support/FakeShortcutBackend.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "support/ShellDoubles.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

using Command = StatusMenuModel::Command;

const QStringList captureTitles = {QStringLiteral("All-In-One"),
                                   QStringLiteral("Capture Area"),
                                   QStringLiteral("Capture Fullscreen"),
                                   QStringLiteral("Capture Window"),
                                   QStringLiteral("Capture Previous Area"),
                                   QStringLiteral("Scrolling Capture"),
                                   QStringLiteral("Self-Timer"),
                                   QStringLiteral("Capture Text (OCR)"),
                                   QStringLiteral("Translate Text…"),
                                   QStringLiteral("Ask Claude About Area…"),
                                   QStringLiteral("Record Screen"),
                                   QStringLiteral("Record GIF")};

StatusMenuModel::State everythingAvailable()
{
    StatusMenuModel::State state;
    state.servable = StatusMenuModel::captureRequests();
    state.canShowOnboarding = state.canShowSettings = state.canRestoreThumbnail = true;
    state.canPin = state.canShowHistory = state.canCheckForUpdates = true;
    return state;
}

// The titles in order, "-" for a separator.
QStringList titles(const QList<StatusMenuModel::Entry> &entries)
{
    QStringList list;
    for (const auto &entry : entries)
        list << (entry.separator ? QStringLiteral("-") : entry.title);
    return list;
}

const StatusMenuModel::Entry &find(const QList<StatusMenuModel::Entry> &entries, const QString &title)
{
    for (const auto &entry : entries) {
        if (entry.title == title)
            return entry;
    }
    static StatusMenuModel::Entry none;
    ADD_FAILURE() << "no row " << title.toStdString();
    return none;
}

TEST(StatusMenuModelTest, IdleMenuWithPermissionStartsWithTheCaptures)
{
    const auto entries = StatusMenuModel::entries(everythingAvailable());
    QStringList expected = captureTitles;
    expected << QStringLiteral("-") << QStringLiteral("Hide Desktop Icons") << QStringLiteral("-")
             << QStringLiteral("Open Last Capture") << QStringLiteral("Restore Closed Thumbnail")
             << QStringLiteral("Pin Last Capture") << QStringLiteral("Pin to the Screen…")
             << QStringLiteral("-") << QStringLiteral("Capture History…") << QStringLiteral("-")
             << QStringLiteral("About Quillo") << QStringLiteral("Check for Updates…") << QStringLiteral("-")
             << QStringLiteral("Settings…") << QStringLiteral("-") << QStringLiteral("Quit Quillo");
    EXPECT_EQ(titles(entries), expected);
    EXPECT_EQ(find(entries, QStringLiteral("Capture Area")).shortcut, Hotkeys::captureArea());
    EXPECT_EQ(find(entries, QStringLiteral("Capture Area")).request,
              CaptureRequest::of(CaptureRequest::Kind::area));
    EXPECT_EQ(find(entries, QStringLiteral("Record GIF")).request, CaptureRequest::record(true));
    EXPECT_EQ(find(entries, QStringLiteral("Quit Quillo")).keyEquivalent, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(find(entries, QStringLiteral("Settings…")).keyEquivalent,
              QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_FALSE(find(entries, QStringLiteral("Open Last Capture")).enabled);
    EXPECT_FALSE(find(entries, QStringLiteral("Restore Closed Thumbnail")).enabled);
    EXPECT_FALSE(find(entries, QStringLiteral("Pin Last Capture")).enabled);
}

TEST(StatusMenuModelTest, WarningsAndRecordingRowsOpenTheMenu)
{
    struct Case
    {
        const char *name;
        StatusMenuModel::State state;
        QStringList top; // rows before the first capture row
    };
    auto missing = everythingAvailable();
    missing.screenRecording = false;
    auto competitor = everythingAvailable();
    competitor.competitorRunning = true;
    auto gif = everythingAvailable();
    gif.recording = gif.recordingGIF = true;
    gif.elapsedText = QStringLiteral("1:05");
    auto paused = gif;
    paused.recordingPaused = true;
    auto unreadable = everythingAvailable();
    unreadable.servable.clear();
    unreadable.screenRecording = false; // nothing to grant: no second row that cannot help
    unreadable.screenUnreadable = QStringLiteral("Quillo can't see the screen: no portal. Install one.");
    const Case cases[] = {
        {"a session that cannot see the screen",
         unreadable,
         {QStringLiteral("Quillo can't see the screen: no portal."), QStringLiteral("-")}},
        {"permission missing", missing, {QStringLiteral("Grant Screen Recording…"), QStringLiteral("-")}},
        {"another screenshot program",
         competitor,
         {QStringLiteral("Shortcut conflict with the desktop…"), QStringLiteral("-")}},
        {"recording",
         gif,
         {QStringLiteral("Stop Recording"), QStringLiteral("Pause Recording"),
          QStringLiteral("Discard Recording"), QStringLiteral("-")}},
        {"paused",
         paused,
         {QStringLiteral("Stop Recording"), QStringLiteral("Resume Recording"),
          QStringLiteral("Discard Recording"), QStringLiteral("-")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto entries = StatusMenuModel::entries(c.state);
        EXPECT_EQ(titles(entries).mid(0, c.top.size()), c.top);
        EXPECT_EQ(entries.at(c.top.size()).title, QStringLiteral("All-In-One"));
        for (qsizetype i = 0; i + 1 < c.top.size(); ++i)
            EXPECT_TRUE(entries.at(i).enabled) << "a row that explains or acts is never greyed";
    }

    const auto recording = StatusMenuModel::entries(gif);
    const auto &stop = find(recording, QStringLiteral("Stop Recording"));
    EXPECT_EQ(stop.shortcut, Hotkeys::recordGIF());
    EXPECT_EQ(stop.badge, QStringLiteral("1:05"));
    EXPECT_TRUE(stop.danger);
    EXPECT_FALSE(find(recording, QStringLiteral("Record Screen")).enabled);
    EXPECT_FALSE(find(recording, QStringLiteral("Record GIF")).enabled);
    EXPECT_TRUE(find(recording, QStringLiteral("Capture Window")).enabled);
    EXPECT_EQ(find(StatusMenuModel::entries(paused), QStringLiteral("Resume Recording")).symbol,
              QStringLiteral("play.circle"));
}

TEST(StatusMenuModelTest, RowsFollowTheirState)
{
    auto state = everythingAvailable();
    state.hideDesktopIcons = true;
    state.hasLastCaptureFile = state.hasRecentlyClosed = state.hasLastResult = true;
    state.libraryIsCurrentProvider = true;
    state.updateAvailable = true;
    const auto entries = StatusMenuModel::entries(state);
    EXPECT_TRUE(find(entries, QStringLiteral("Hide Desktop Icons")).checked);
    EXPECT_TRUE(find(entries, QStringLiteral("Open Last Capture")).enabled);
    EXPECT_TRUE(find(entries, QStringLiteral("Restore Closed Thumbnail")).enabled);
    EXPECT_TRUE(find(entries, QStringLiteral("Pin Last Capture")).enabled);
    EXPECT_EQ(find(entries, QStringLiteral("Check for Updates…")).badge, QStringLiteral("NEW"));
    EXPECT_EQ(titles(entries).indexOf(QStringLiteral("Open Cloud Library")),
              titles(entries).indexOf(QStringLiteral("Capture History…")) + 1);
}

TEST(StatusMenuModelTest, RowsOfSubsystemsNotInTheBuildAreDisabled)
{
    StatusMenuModel::State state; // nothing wired
    state.screenRecording = false;
    const auto entries = StatusMenuModel::entries(state);
    for (const QString &title : captureTitles)
        EXPECT_FALSE(find(entries, title).enabled) << title.toStdString();
    for (const char *title : {"Grant Screen Recording…", "Pin to the Screen…", "Capture History…",
                              "About Quillo", "Check for Updates…", "Settings…"})
        EXPECT_FALSE(find(entries, QString::fromUtf8(title)).enabled) << title;
    EXPECT_TRUE(find(entries, QStringLiteral("Hide Desktop Icons")).enabled);
    EXPECT_TRUE(find(entries, QStringLiteral("Quit Quillo")).enabled);
}

// Counts how often the desktop's screenshot keys are asked for.
class CountingDesktopSettings : public FakeDesktopSettings
{
public:
    std::optional<DesktopShortcutTable> screenshotShortcuts() const override
    {
        ++tableReads;
        return FakeDesktopSettings::screenshotShortcuts();
    }
    mutable int tableReads = 0;
};

class StatusItemControllerTest : public ::testing::Test
{
protected:
    StatusItemControllerTest()
        : m_store(m_dir.filePath(QStringLiteral("settings.json"))), m_prefs(m_store),
          m_shortcuts(m_store, &m_keys),
          m_checker(m_shortcuts, &m_desktop, &m_processes, {QStringLiteral("shotgrabber")}),
          m_permissions(m_backend, m_launcher, m_store, m_scheduler),
          m_updater(nullptr, m_prefs.general(), m_scheduler, [] { return true; })
    {
        makeController();
    }

    void makeController()
    {
        m_controller.reset();
        StatusItemController::Sources sources{m_shortcuts, m_permissions,     m_checker,   m_updater,
                                              m_prefs,     m_capture,         m_recording, m_quickAccess,
                                              m_pins,      m_history,         m_uploads,   m_settingsWindow,
                                              true,        m_screenUnreadable};
        m_controller = std::make_unique<StatusItemController>(sources, m_scheduler, m_windows,
                                                              [this](Command command) { m_ran << command; });
    }

    QAction *action(const QString &title)
    {
        for (QAction *action : m_controller->menu().actions()) {
            if (action->data().toString() == title)
                return action;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store;
    Preferences m_prefs;
    FakeShortcutBackend m_keys;
    GlobalShortcuts m_shortcuts;
    CountingDesktopSettings m_desktop{};
    FakeProcessList m_processes;
    int &m_tableReads = m_desktop.tableReads;
    SystemShortcutChecker m_checker;
    FakePermissionBackend m_backend;
    FakeDesktopLauncher m_launcher;
    ManualScheduler m_scheduler;
    FakeWindowSystem m_windows;
    PermissionManager m_permissions;
    Updater m_updater;
    QStringList m_log;
    FakeCaptureService m_capture{&m_log};
    FakeRecordingService m_recording{&m_log};
    FakeQuickAccessService m_quickAccess{&m_log};
    FakePinService m_pins{&m_log};
    FakeHistoryService m_history{&m_log};
    FakeUploadService m_uploads{&m_log};
    FakeSettingsWindowService m_settingsWindow{&m_log};
    QString m_screenUnreadable;
    std::unique_ptr<StatusItemController> m_controller;
    QList<Command> m_ran;
};

TEST_F(StatusItemControllerTest, IconAndTooltipFollowTheRecording)
{
    m_controller->updateIcon(); // not installed: nothing to draw
    EXPECT_TRUE(m_controller->iconName().isEmpty());
    m_controller->install();
    EXPECT_EQ(m_controller->iconName(), QStringLiteral("MenuBarGlyph"));
    EXPECT_EQ(m_controller->toolTip(), QStringLiteral("Quillo"));

    m_recording.setRecording(true, QStringLiteral("1:05"));
    EXPECT_EQ(m_controller->iconName(), QStringLiteral("stop.circle.fill"));
    EXPECT_TRUE(m_controller->toolTip().endsWith(QStringLiteral(" 1:05")));
    m_recording.tick(QStringLiteral("1:06"));
    EXPECT_TRUE(m_controller->toolTip().endsWith(QStringLiteral(" 1:06")));
    m_recording.paused = true;
    emit m_recording.recordingChanged();
    EXPECT_EQ(m_controller->iconName(), QStringLiteral("pause.circle.fill"));
    m_recording.setRecording(false, std::nullopt);
    EXPECT_EQ(m_controller->iconName(), QStringLiteral("MenuBarGlyph"));

    emit m_controller->menu().aboutToShow();
    EXPECT_TRUE(m_controller->isHighlighted());
    emit m_controller->menu().aboutToHide();
    EXPECT_FALSE(m_controller->isHighlighted());

    m_controller->remove();
    EXPECT_FALSE(m_controller->isInstalled());
    m_controller->install(); // may be installed again
    EXPECT_TRUE(m_controller->isInstalled());
}

TEST_F(StatusItemControllerTest, MenuShowsCurrentBindingsAndIsUpdatedOnlyOnceBuilt)
{
    m_shortcuts.setBinding(Hotkeys::captureWindow(), KeyChord{Qt::Key_W, Qt::ControlModifier});
    EXPECT_TRUE(m_controller->menu().actions().isEmpty()); // never opened: nothing built
    m_controller->syncMenu();
    ASSERT_NE(action(QStringLiteral("Capture Area")), nullptr);
    EXPECT_EQ(action(QStringLiteral("Capture Area"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_4));
    EXPECT_EQ(action(QStringLiteral("Capture Window"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));

    m_shortcuts.setBinding(Hotkeys::captureWindow(), std::nullopt);
    ASSERT_NE(action(QStringLiteral("Capture Window")), nullptr);
    EXPECT_TRUE(action(QStringLiteral("Capture Window"))->shortcut().isEmpty());
}

TEST_F(StatusItemControllerTest, OpeningTheMenuSuspendsGlobalShortcutsAndAsksNothing)
{
    const int permissionReads = m_backend.reads;
    const int tableReads = m_tableReads;
    emit m_controller->menu().aboutToShow();
    EXPECT_FALSE(m_shortcuts.isEnabled());
    EXPECT_EQ(m_keys.heldCount(), 0);
    // The rows come from the kept state: no permission read, no desktop table, no process.
    EXPECT_EQ(m_backend.reads, permissionReads);
    EXPECT_EQ(m_tableReads, tableReads);
    EXPECT_FALSE(m_controller->entries().isEmpty());
    emit m_controller->menu().aboutToHide();
    EXPECT_TRUE(m_shortcuts.isEnabled());
}

// A tray host that opens the menu and never reports it closed: the keys come back once a chosen row runs.
TEST_F(StatusItemControllerTest, AChosenRowLiftsTheSuspensionWithoutTheHostsClose)
{
    for (const char *title : {"Capture Fullscreen", "Settings…", "Hide Desktop Icons"}) {
        SCOPED_TRACE(title);
        emit m_controller->menu().aboutToShow();
        ASSERT_FALSE(m_shortcuts.isEnabled());
        ASSERT_NE(action(QString::fromUtf8(title)), nullptr);
        action(QString::fromUtf8(title))->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_shortcuts.isEnabled());
        EXPECT_FALSE(m_controller->isHighlighted());
        m_scheduler.advance(StatusItemController::captureDelayMs);
    }
    EXPECT_EQ(m_capture.started, QList<CaptureRequest>{CaptureRequest::of(CaptureRequest::Kind::fullscreen)});
}

// A tray host that opens the menu and never reports it closed, and chooses nothing: the keys come back by
// themselves shortly after the opening. Our own popup holds them for as long as it shows.
TEST_F(StatusItemControllerTest, AnOpeningNeverReportedClosedHoldsTheKeysOnlyBriefly)
{
    for (const int openings : {1, 2}) {
        SCOPED_TRACE(openings);
        for (int i = 0; i < openings;
             ++i) // hosts may announce one opening twice (AboutToShowGroup, AboutToShow)
            emit m_controller->menu().aboutToShow();
        EXPECT_FALSE(m_shortcuts.isEnabled());
        m_scheduler.advance(StatusItemController::menuHoldMs - 1);
        EXPECT_FALSE(m_shortcuts.isEnabled()) << "a key pressed right after the opening picks a row";
        m_scheduler.advance(1);
        EXPECT_TRUE(m_shortcuts.isEnabled());
        EXPECT_FALSE(m_controller->isHighlighted());
    }

    m_controller->menu().popup(QPoint(100, 100));
    ASSERT_TRUE(m_controller->menu().isVisible());
    m_scheduler.advance(StatusItemController::menuHoldMs * 10);
    EXPECT_FALSE(m_shortcuts.isEnabled()) << "our own popup is still up";
    m_controller->menu().hide();
    EXPECT_TRUE(m_shortcuts.isEnabled());
}

// Rows added to or removed from the menu: what a tray host must fetch the whole layout again for.
class LayoutChanges : public QObject
{
public:
    explicit LayoutChanges(QMenu &menu) { menu.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)
            ++count;
        return false;
    }
};

TEST_F(StatusItemControllerTest, OpeningsAndChangesUpdateRowsInPlace)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        int layoutChanges; // rows that come or go
        QString title;     // a row that must show the change
        std::function<bool(QAction *)> shows;
    };
    const Case cases[] = {
        {"an opening", [this] { emit m_controller->menu().aboutToShow(); }, 0, QStringLiteral("Quit Quillo"),
         [](QAction *action) { return action->isEnabled(); }},
        {"a thumbnail closed", [this] { m_quickAccess.setRecentlyClosed(true); }, 0,
         QStringLiteral("Restore Closed Thumbnail"), [](QAction *action) { return action->isEnabled(); }},
        {"a binding changed",
         [this] {
             m_shortcuts.setBinding(Hotkeys::captureArea(), KeyChord{Qt::Key_A, Qt::AltModifier});
         },
         0, QStringLiteral("Capture Area"),
         [](QAction *action) { return action->shortcut() == QKeySequence(Qt::ALT | Qt::Key_A); }},
        {"a recording started", [this] { m_recording.setRecording(true, QStringLiteral("0:01")); }, 4,
         QStringLiteral("Record Screen"), [](QAction *action) { return !action->isEnabled(); }},
        {"the clock ticked", [this] { m_recording.tick(QStringLiteral("0:02")); }, 0,
         QStringLiteral("Stop Recording"), [](QAction *action) { return action->text().endsWith("0:02"); }},
        {"paused",
         [this] {
             m_recording.paused = true;
             emit m_recording.recordingChanged();
         },
         0, QStringLiteral("Resume Recording"), [](QAction *action) { return action->isEnabled(); }},
        {"another opening", [this] { emit m_controller->menu().aboutToShow(); }, 0,
         QStringLiteral("Stop Recording"), [](QAction *action) { return action->isEnabled(); }},
        {"the recording ended", [this] { m_recording.setRecording(false, std::nullopt); }, 4,
         QStringLiteral("Record Screen"), [](QAction *action) { return action->isEnabled(); }},
    };
    m_controller->syncMenu();
    LayoutChanges changes(m_controller->menu());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        changes.count = 0;
        c.change();
        EXPECT_EQ(changes.count, c.layoutChanges);
        ASSERT_NE(action(c.title), nullptr);
        EXPECT_TRUE(c.shows(action(c.title)));
        // The rows are those a fresh build shows, in its order.
        const QList<StatusMenuModel::Entry> fresh = StatusMenuModel::entries(m_controller->state());
        const QList<QAction *> actions = m_controller->menu().actions();
        ASSERT_EQ(actions.size(), fresh.size());
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(actions[i]->isSeparator(), fresh[i].separator) << i;
            EXPECT_EQ(actions[i]->data().toString(), fresh[i].title) << i;
            EXPECT_EQ(actions[i]->isEnabled(), fresh[i].enabled) << i;
        }
        m_scheduler.advance(StatusItemController::menuHoldMs);
    }
}

TEST_F(StatusItemControllerTest, MenuFollowsTheSignalsOfItsSourcesWithoutReopening)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        QString title;
        std::function<bool(const StatusMenuModel::Entry &)> expected;
    };
    const auto enabled = [](const StatusMenuModel::Entry &entry) { return entry.enabled; };
    const Case cases[] = {
        {"a thumbnail was closed", [this] { m_quickAccess.setRecentlyClosed(true); },
         QStringLiteral("Restore Closed Thumbnail"), enabled},
        {"a capture was taken",
         [this] {
             m_capture.setLastResult(
                 CaptureResult::create(QImage(4, 4, QImage::Format_RGB32), 1, CaptureResult::Kind::area));
         },
         QStringLiteral("Pin Last Capture"), enabled},
        {"a recording started", [this] { m_recording.setRecording(true, QStringLiteral("0:01")); },
         QStringLiteral("Stop Recording"),
         [](const StatusMenuModel::Entry &entry) { return entry.badge == QStringLiteral("0:01"); }},
        {"the permission was revoked",
         [this] {
             m_backend.screenRecording = false;
             m_permissions.refresh();
         },
         QStringLiteral("Grant Screen Recording…"), enabled},
        {"desktop icons hidden in the settings", [this] { m_prefs.capture().setHideDesktopIcons(true); },
         QStringLiteral("Hide Desktop Icons"),
         [](const StatusMenuModel::Entry &entry) { return entry.checked; }},
        {"a desktop key now collides",
         [this] {
             m_shortcuts.setBinding(Hotkeys::captureText(), KeyChord{Qt::Key_T, Qt::ControlModifier});
         },
         QString(), nullptr},
    };
    m_keys.heldElsewhere << KeyChord{Qt::Key_T, Qt::ControlModifier};
    m_controller->syncMenu();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.expected) {
            // The grab is refused: the warning row appears.
            m_shortcuts.registerAction(Hotkeys::captureText(), m_controller.get(), [] {});
            c.change();
            EXPECT_TRUE(m_controller->state().shortcutConflict);
            EXPECT_NE(action(QStringLiteral("Shortcut conflict with the desktop…")), nullptr);
            continue;
        }
        const auto before = std::find_if(m_controller->entries().begin(), m_controller->entries().end(),
                                         [&c](const auto &entry) { return entry.title == c.title; });
        EXPECT_TRUE(before == m_controller->entries().end() || !c.expected(*before));
        c.change();
        EXPECT_TRUE(c.expected(find(m_controller->entries(), c.title)));
        ASSERT_NE(action(c.title), nullptr);
    }
}

TEST_F(StatusItemControllerTest, RowsOfAnUnavailableServiceAreDisabledUntilItBecomesAvailable)
{
    struct Case
    {
        const char *name;
        std::function<void(bool)> setAvailable;
        QStringList titles;
    };
    const Case cases[] = {
        {"capture", [this](bool on) { m_capture.setAvailable(on); }, captureTitles},
        {"pins", [this](bool on) { m_pins.setAvailable(on); }, {QStringLiteral("Pin to the Screen…")}},
        {"history", [this](bool on) { m_history.setAvailable(on); }, {QStringLiteral("Capture History…")}},
        {"settings window",
         [this](bool on) { m_settingsWindow.setAvailable(on); },
         {QStringLiteral("About Quillo"), QStringLiteral("Settings…")}},
    };
    m_controller->syncMenu();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setAvailable(false);
        for (const QString &title : c.titles) {
            ASSERT_NE(action(title), nullptr) << title.toStdString();
            EXPECT_FALSE(action(title)->isEnabled()) << title.toStdString();
        }
        EXPECT_TRUE(action(QStringLiteral("Quit Quillo"))->isEnabled());
        c.setAvailable(true);
        for (const QString &title : c.titles)
            EXPECT_TRUE(action(title)->isEnabled()) << title.toStdString();
    }
}

TEST_F(StatusItemControllerTest, TheUnavailableCaptureServiceDisablesTheCaptureRows)
{
    UnavailableCaptureService none;
    StatusItemController::Sources sources{m_shortcuts, m_permissions,    m_checker,     m_updater, m_prefs,
                                          none,        m_recording,      m_quickAccess, m_pins,    m_history,
                                          m_uploads,   m_settingsWindow, true,          {}};
    StatusItemController controller(sources, m_scheduler, m_windows, [](Command) {});
    emit controller.menu().aboutToShow();
    for (const QString &title : captureTitles)
        EXPECT_FALSE(find(controller.entries(), title).enabled) << title.toStdString();
    emit controller.menu().aboutToHide();
}

// A session that cannot see the screen (no screenshot portal): the first row says why and can be chosen,
// every capture row is greyed, whatever the coordinator would try.
TEST_F(StatusItemControllerTest, ASessionThatCannotSeeTheScreenSaysSoFirst)
{
    m_screenUnreadable = QStringLiteral("Quillo can't see the screen: no portal here. Install one.");
    makeController();
    emit m_controller->menu().aboutToShow();
    const QList<QAction *> actions = m_controller->menu().actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.first()->text(), QStringLiteral("Quillo can't see the screen: no portal here."));
    EXPECT_TRUE(actions.first()->isEnabled());
    for (const QString &title : captureTitles) {
        ASSERT_NE(action(title), nullptr) << title.toStdString();
        EXPECT_FALSE(action(title)->isEnabled()) << title.toStdString();
    }
    actions.first()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ran, QList<Command>{Command::explainScreenUnreadable});
}

TEST_F(StatusItemControllerTest, ADesktopKeyLearntLaterShowsTheConflictRowWithoutReopening)
{
    m_controller->syncMenu();
    EXPECT_FALSE(m_controller->state().shortcutConflict);
    // The desktop takes our area key while the agent runs; its settings reader announces the change.
    m_desktop.shortcuts->add(30, {KeyChord{Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier}});
    m_desktop.announce();
    EXPECT_TRUE(m_controller->state().shortcutConflict);
    EXPECT_NE(action(QStringLiteral("Shortcut conflict with the desktop…")), nullptr);
}

TEST_F(StatusItemControllerTest, ACompetingProgramStartedLaterShowsAtTheNextOpening)
{
    emit m_controller->menu().aboutToShow();
    emit m_controller->menu().aboutToHide();
    EXPECT_FALSE(m_controller->state().competitorRunning);
    m_processes.running << QStringLiteral("shotgrabber");
    EXPECT_FALSE(m_controller->state().competitorRunning) << "nothing polls while the menu is closed";
    emit m_controller->menu().aboutToShow();
    EXPECT_TRUE(m_controller->state().competitorRunning);
    emit m_controller->menu().aboutToHide();
}

TEST_F(StatusItemControllerTest, TheClockUpdatesTheOpenMenuInPlace)
{
    m_recording.setRecording(true, QStringLiteral("0:01"));
    m_controller->syncMenu();
    QAction *stop = action(QStringLiteral("Stop Recording"));
    ASSERT_NE(stop, nullptr);
    m_recording.tick(QStringLiteral("0:02"));
    EXPECT_EQ(action(QStringLiteral("Stop Recording")), stop); // the same row, so the selection stays
    EXPECT_TRUE(stop->text().endsWith(QStringLiteral("0:02")));
    EXPECT_EQ(find(m_controller->entries(), QStringLiteral("Stop Recording")).badge, QStringLiteral("0:02"));
}

TEST_F(StatusItemControllerTest, ARecordingCanBeDiscardedFromTheMenu)
{
    m_recording.setRecording(true, QStringLiteral("0:03"));
    m_controller->syncMenu();
    ASSERT_NE(action(QStringLiteral("Discard Recording")), nullptr);
    action(QStringLiteral("Discard Recording"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ran, QList<Command>{Command::discardRecording});
}

TEST_F(StatusItemControllerTest, ChosenRowsRunAfterTheMenuAndCapturesAfterAFurtherDelay)
{
    m_controller->syncMenu();
    action(QStringLiteral("Capture Area"))->trigger();
    action(QStringLiteral("Quit Quillo"))->trigger();
    EXPECT_TRUE(m_ran.isEmpty()); // nothing runs inside the menu's own handling
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ran, QList<Command>{Command::quit});
    m_scheduler.advance(StatusItemController::captureDelayMs - 1);
    EXPECT_TRUE(m_capture.started.isEmpty());
    m_scheduler.advance(1);
    EXPECT_EQ(m_capture.started, QList<CaptureRequest>{CaptureRequest::of(CaptureRequest::Kind::area)});
}

TEST_F(StatusItemControllerTest, CaptureWithoutPermissionOpensOnboardingInstead)
{
    m_backend.screenRecording = false; // revoked a moment ago: the fresh check sees it
    m_controller->perform(CaptureRequest::of(CaptureRequest::Kind::window));
    EXPECT_TRUE(m_capture.started.isEmpty());
    EXPECT_EQ(m_log, QStringList{QStringLiteral("onboarding:1")});
}

} // namespace
