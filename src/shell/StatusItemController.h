// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"
#include "shell/StatusMenuModel.h"

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace quillo {

class WindowSystem;

class CaptureService;
class GlobalShortcuts;
class HistoryService;
class PermissionManager;
class PinService;
class Preferences;
class QuickAccessService;
class RecordingService;
class Scheduler;
class SettingsWindowService;
class SystemShortcutChecker;
class Updater;
class UploadService;

// The application's permanent presence: a tray icon with the status menu. The menu shows a state that is kept
// current from the change signals of the services, the permissions, the shortcuts and the updater; opening
// the menu only draws that state (it asks nothing and starts nothing). The icon's picture and tooltip stand
// in for a title: the glyph while idle, a red stop symbol (orange pause symbol when paused) with the elapsed
// time in the tooltip while recording, and a tinted variant while highlighted (menu open, selection overlay
// up). An opening holds the global keys back until the menu closes, or shortly after, where the tray host
// draws the menu and may never say that it closed. No menu action runs while the menu is still up: each is
// deferred to the event loop, and captures wait a further 0.3 s so that the menu has left the screen.
class StatusItemController : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 captureDelayMs = 300;
    // How long an opening holds the global keys back when the menu is not a popup of ours: long enough
    // for a key pressed to pick a row, short enough that a host that never reports the close leaves
    // them working.
    static constexpr qint64 menuHoldMs = 500;

    // Everything the menu shows or calls; each must outlive the controller.
    struct Sources
    {
        GlobalShortcuts &shortcuts;
        PermissionManager &permissions;
        SystemShortcutChecker &shortcutChecker;
        Updater &updater;
        Preferences &prefs;
        CaptureService &capture;
        RecordingService &recording;
        QuickAccessService &quickAccess;
        PinService &pins;
        HistoryService &history;
        UploadService &uploads;
        SettingsWindowService &settingsWindow;
        bool canCheckForUpdates = false; // the build has a release feed
        QString screenUnreadable;        // why this session cannot capture at all, where the platform knows
    };

    // run carries out a chosen row (captures go through performAfterMenuCloses instead). windowSystem tells
    // where the pointer is, for the menu a click opens.
    StatusItemController(Sources sources, Scheduler &scheduler, WindowSystem &windowSystem,
                         std::function<void(StatusMenuModel::Command)> run, QObject *parent = nullptr);
    ~StatusItemController() override;

    QMenu &menu() { return m_menu; }
    bool isInstalled() const { return m_trayIcon != nullptr; }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon.get(); }
    bool isHighlighted() const { return m_highlighted; }
    // What the icon shows now: the tooltip text and the symbol name ("MenuBarGlyph" while idle).
    QString toolTip() const { return m_toolTip; }
    QString iconName() const { return m_iconName; }
    // What the menu shows, as of the last change signal.
    const StatusMenuModel::State &state() const { return m_state; }

    void install();
    void remove();
    void updateIcon();
    void setHighlighted(bool on);
    // Brings the menu's rows to the current state: rows that stay are updated in place, only rows that
    // come or go change the menu's layout.
    void syncMenu();
    // The rows of the menu as last built.
    const QList<StatusMenuModel::Entry> &entries() const { return m_entries; }

    void performAfterMenuCloses(const CaptureRequest &request);
    void perform(const CaptureRequest &request);

    static QIcon glyph(bool highlighted);

private:
    QPoint menuPlace() const;
    void watchSources();
    void refreshState();
    void refreshShortcutConflict();
    void setState(const StatusMenuModel::State &state);
    void menuWillOpen();
    void menuDidClose();
    void scheduleMenuCheck(quint64 opening);
    static QString rowKey(const QList<StatusMenuModel::Entry> &entries, qsizetype index);
    QAction *makeAction(const StatusMenuModel::Entry &entry);
    void applyEntry(QAction *action, const StatusMenuModel::Entry &entry,
                    const StatusMenuModel::Entry *shown);
    void choose(const StatusMenuModel::Entry &entry);

    Sources m_sources;
    Scheduler &m_scheduler;
    WindowSystem &m_windowSystem;
    std::function<void(StatusMenuModel::Command)> m_run;
    StatusMenuModel::State m_state;
    QMenu m_menu;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    QList<StatusMenuModel::Entry> m_entries;
    bool m_highlighted = false;
    bool m_menuHeld = false;
    quint64 m_openings = 0;
    QString m_toolTip;
    QString m_iconName;
};

} // namespace quillo
