// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"
#include "settings/SettingsShell.h"
#include "support/FakeService.h"
#include "support/FakeShortcutService.h"
#include "support/FakeUploadService.h"
#include "support/ShellDoubles.h"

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
    Service &subsystem(Subsystem which) override { return services[int(which)]; }
    // The subsystems' services, each available until a test says otherwise.
    FakeService<Service> &service(Subsystem which) { return services[int(which)]; }
    void noteWindowOpened(const void *window) override { open.insert(window); }
    void noteWindowClosed(const void *window) override { open.remove(window); }
    void setStatusItemVisible(bool visible) override { statusItem << visible; }
    void playShutterSound() override { ++shutterSounds; }
    void checkForUpdates() override { ++updateChecks; }
    bool canCheckForUpdates() const override { return updatesPossible; }
    bool observesInput() const override { return inputSeen; }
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
    ShortcutService &shortcuts() override { return *shortcutService; }
    UploadService &uploads() override { return *uploadService; }
    AskClaudeService &askClaude() override { return fakeAskClaude; }
    void showHistory() override { ++historyShown; }
    void resetWarnings() override { ++warningResets; }
    QStringList recognitionLanguages() override { return recognition; }
    QStringList translationTargets() override { return translation; }

    QSet<const void *> open;
    QList<bool> statusItem;
    int shutterSounds = 0;
    int updateChecks = 0;
    bool updatesPossible = true;
    bool inputSeen = true;
    QString version;
    QString build;
    std::optional<QString> folderAnswer;
    std::optional<QString> imageAnswer;
    QStringList folderStarts;
    QStringList imageStarts;
    QStringList openedFolders;
    FakeShortcutService fakeShortcuts;
    ShortcutService *shortcutService = &fakeShortcuts;
    FakeUploadService fakeUploads;
    UploadService *uploadService = &fakeUploads;
    FakeAskClaudeService fakeAskClaude;
    int historyShown = 0;
    int warningResets = 0;
    QStringList recognition;
    QStringList translation;
    FakeService<Service> services[5];
};

} // namespace quillo::test
