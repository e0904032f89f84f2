// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ShortcutService.h"

#include <QPushButton>

namespace quillo::test {

// The shortcuts as a page sees them, without a key facility: the rows a test puts in, a plain button per
// recorder, and counted resets. Conflicts are what the test says.
class FakeShortcutService final : public ShortcutService
{
public:
    bool isAvailable() const override { return true; }
    QList<Entry> entries(Group group) const override { return rows.value(int(group)); }
    QWidget *makeRecorder(const QString &identifier, std::function<void(const QString &)> onMessage,
                          QWidget *parent) override
    {
        auto *recorder = new QPushButton(identifier, parent);
        connect(recorder, &QPushButton::clicked, recorder,
                [identifier, onMessage] { onMessage(identifier); });
        return recorder;
    }
    void restoreDefaults() override { ++resets; }
    bool hasDesktopConflict() const override { return desktopConflict; }
    QStringList refusedTitles() const override { return refused; }
    bool competitorRunning() const override { return competitor; }
    QString runningCompetitor() const override { return competitor ? competitorName : QString(); }
    void refresh() override { ++refreshes; }
    bool openDesktopShortcutSettings() override
    {
        ++desktopSettingsOpened;
        return true;
    }

    QList<QList<Entry>> rows{{}, {}, {}};
    int resets = 0;
    int refreshes = 0;
    int desktopSettingsOpened = 0;
    bool desktopConflict = false;
    bool competitor = false;
    QString competitorName = QStringLiteral("shotgrabber");
    QStringList refused;
};

} // namespace quillo::test
