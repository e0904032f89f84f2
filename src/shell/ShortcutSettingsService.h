// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ShortcutService.h"
#include "platform/KeyChord.h"

#include <QPointer>

#include <functional>

namespace quillo {

class DesktopSettingsSource;
class GlobalShortcuts;
class SystemShortcutChecker;

// The settings pages' view of the global shortcuts, over the shell's shortcut facility, its recorder and the
// conflict checker. Main thread only.
class ShortcutSettingsService final : public ShortcutService
{
    Q_OBJECT

public:
    // desktop may be null (no desktop settings program to open); all must outlive this object.
    ShortcutSettingsService(GlobalShortcuts &shortcuts, SystemShortcutChecker &checker,
                            DesktopSettingsSource *desktop, QObject *parent = nullptr);

    bool isAvailable() const override { return true; }
    // Tells, by identifier, why a shortcut's action cannot run in this session (empty: it can).
    void setUnavailability(std::function<QString(const QString &identifier)> why) { m_why = std::move(why); }
    QList<Entry> entries(Group group) const override;
    QWidget *makeRecorder(const QString &identifier, std::function<void(const QString &)> onMessage,
                          QWidget *parent) override;
    void restoreDefaults() override;
    bool hasDesktopConflict() const override;
    QStringList refusedTitles() const override;
    bool competitorRunning() const override;
    QString runningCompetitor() const override;
    void refresh() override;
    bool openDesktopShortcutSettings() override;
    QString command(const QString &identifier) const override;
    QString swayBinding(const QString &identifier) const override;
    bool boundByDesktop() const override;

    // The session has no global-shortcut facility: the user binds keys to program's commands.
    void setBoundByCommand(const QString &program) { m_program = program; }
    // A chord as sway's bindsym writes it ("Mod4+Shift+4").
    static QString swayKeys(KeyChord chord);

private:
    GlobalShortcuts &m_shortcuts;
    SystemShortcutChecker &m_checker;
    QString m_program; // empty: keys are bound through GlobalShortcuts
    QPointer<DesktopSettingsSource> m_desktop;
    std::function<QString(const QString &)> m_why;
};

} // namespace quillo
