// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ShortcutService.h"

#include <QPointer>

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

private:
    GlobalShortcuts &m_shortcuts;
    SystemShortcutChecker &m_checker;
    QPointer<DesktopSettingsSource> m_desktop;
};

} // namespace quillo
