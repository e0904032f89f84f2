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

class GlobalShortcuts;
class PermissionManager;
class Scheduler;

// The application's permanent presence: a tray icon whose menu is rebuilt from the current state every time
// it opens. The icon's picture and tooltip stand in for a title: the glyph while idle, a red stop symbol
// (orange pause symbol when paused) with the elapsed time in the tooltip while recording, and a tinted
// variant while highlighted (menu open, selection overlay up). No menu action runs while the menu is still
// up: each is deferred to the event loop, and captures wait a further 0.3 s so that the menu has left the
// screen.
class StatusItemController : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 captureDelayMs = 300;

    struct Hooks
    {
        std::function<StatusMenuModel::State()> state;
        // Runs a chosen row (captures go through performAfterMenuCloses instead).
        std::function<void(StatusMenuModel::Command)> run;
        std::function<void(const CaptureRequest &)> startCapture;
        std::function<void()> showPermissionsOnboarding;
        std::function<std::optional<QString>()> elapsedText; // present exactly while a recording runs
        std::function<bool()> isRecordingPaused;
    };

    StatusItemController(GlobalShortcuts &shortcuts, PermissionManager &permissions, Scheduler &scheduler,
                         Hooks hooks, QObject *parent = nullptr);
    ~StatusItemController() override;

    QMenu &menu() { return m_menu; }
    bool isInstalled() const { return m_trayIcon != nullptr; }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon.get(); }
    bool isHighlighted() const { return m_highlighted; }
    // What the icon shows now: the tooltip text and the symbol name ("MenuBarGlyph" while idle).
    QString toolTip() const { return m_toolTip; }
    QString iconName() const { return m_iconName; }

    void install();
    void remove();
    void updateIcon();
    void setHighlighted(bool on);
    void rebuildMenu();
    // The rows of the menu as last built.
    const QList<StatusMenuModel::Entry> &entries() const { return m_entries; }

    void performAfterMenuCloses(const CaptureRequest &request);
    void perform(const CaptureRequest &request);

    static QIcon glyph(bool highlighted);

private:
    void menuNeedsUpdate();
    void menuWillOpen();
    void menuDidClose();
    void shortcutsChanged();
    void addEntry(const StatusMenuModel::Entry &entry);
    void choose(const StatusMenuModel::Entry &entry);

    GlobalShortcuts &m_shortcuts;
    PermissionManager &m_permissions;
    Scheduler &m_scheduler;
    Hooks m_hooks;
    QMenu m_menu;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    QList<StatusMenuModel::Entry> m_entries;
    bool m_highlighted = false;
    QString m_toolTip;
    QString m_iconName;
};

} // namespace quillo
