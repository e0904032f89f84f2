// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsShell.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

namespace quillo::test {

// The settings window's outside world, recorded: the open windows, each request, and choosers that answer
// what the test put in them.
class FakeSettingsShell final : public SettingsShell
{
public:
    void noteWindowOpened(const void *window) override { open.insert(window); }
    void noteWindowClosed(const void *window) override { open.remove(window); }
    void setStatusItemVisible(bool visible) override { statusItem << visible; }
    void playShutterSound() override { ++shutterSounds; }
    void checkForUpdates() override { ++updateChecks; }
    QString applicationVersion() const override { return version; }
    QString buildNumber() const override { return build; }
    std::optional<QString> chooseFolder(QWidget *, const QString &start) override
    {
        folderStarts << start;
        return folderAnswer;
    }
    std::optional<QString> chooseImageFile(QWidget *, const QString &start) override
    {
        imageStarts << start;
        return imageAnswer;
    }
    void openFolder(const QString &path) override { openedFolders << path; }

    QSet<const void *> open;
    QList<bool> statusItem;
    int shutterSounds = 0;
    int updateChecks = 0;
    QString version;
    QString build;
    std::optional<QString> folderAnswer;
    std::optional<QString> imageAnswer;
    QStringList folderStarts;
    QStringList imageStarts;
    QStringList openedFolders;
};

} // namespace quillo::test
