// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopSettingsSource.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTimer>

#include <optional>

class QFileSystemWatcher;

namespace quillo {

class AppearancePortal;

// The desktop's settings read in the background and kept. The appearance (scheme, reduced motion, accent)
// comes from the settings portal where one runs and states it; otherwise, and for everything else: GNOME (and
// the desktops sharing its schemas) through gsettings processes started with argument lists and never waited
// for, KDE from kdeglobals and kglobalshortcutsrc. A read starts at start() and again whenever the desktop's
// stores change on disk (the dconf user database, KDE's files; both are replaced by rename, so their folders
// are watched too and a change counts only when a file's content differs). A read asked for while one runs
// follows it.
class LinuxDesktopSettings final : public DesktopSettingsSource
{
    Q_OBJECT

public:
    struct Sources
    {
        Desktop desktop = Desktop::other;
        QString gsettingsProgram; // empty: gsettings is not installed
        QString configFolder;     // $XDG_CONFIG_HOME: kdeglobals, kglobalshortcutsrc, dconf/user
    };

    static Sources systemSources();

    explicit LinuxDesktopSettings(Sources sources, QObject *parent = nullptr);
    ~LinuxDesktopSettings() override;

    // The first read and the watch on the stores.
    void start();

    Desktop desktop() const override { return m_sources.desktop; }
    bool isReady() const override { return m_ready; }
    std::optional<bool> prefersDarkScheme() const override;
    std::optional<bool> animationsDisabled() const override;
    std::optional<quint32> accentColor() const override;
    std::optional<DesktopShortcutTable> screenshotShortcuts() const override { return m_current.shortcuts; }
    std::optional<QString> wallpaperFile() const override { return m_current.wallpaper; }
    bool openShortcutSettings() override;

    struct Command
    {
        QString program;
        QStringList arguments;
    };
    // The settings programs that show the keyboard shortcuts, the running desktop's own first.
    static QList<Command> shortcutSettingsCommands(Desktop desktop);

    // Pure readers of the tools' output, so that the rules are testable without a desktop.
    static std::optional<bool> parseGnomeColorScheme(const QString &gsettingsOutput);
    static std::optional<bool> parseGnomeEnableAnimations(const QString &gsettingsOutput);
    static std::optional<bool> parseKdeAnimationFactor(const QString &value);

signals:
    // Each finished read, whether or not an answer changed.
    void readFinished();

private:
    struct Snapshot
    {
        std::optional<bool> dark;
        std::optional<bool> noAnimations;
        std::optional<DesktopShortcutTable> shortcuts = DesktopShortcutTable();
        std::optional<QString> wallpaper;
        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    void refresh();
    void answered(const QString &query, std::optional<QByteArray> output);
    void finishRead();
    Snapshot compose() const;
    std::optional<DesktopShortcutTable> kdeShortcuts() const;
    QStringList storeFiles() const;
    void rewatch();
    QByteArray storesFingerprint() const;
    void storesTouched();

    Sources m_sources;
    Snapshot m_current;
    QHash<QString, std::optional<QByteArray>> m_outputs;
    int m_pending = 0;
    bool m_reading = false;
    bool m_readAgain = false;
    bool m_ready = false;
    QFileSystemWatcher *m_watcher = nullptr;
    AppearancePortal *m_portal = nullptr;
    QTimer m_settle;
    QByteArray m_fingerprint;
};

} // namespace quillo
