// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsShell.h"

#include <QFuture>

#include <memory>

namespace quillo {

class HistoryBrowsing;

class AppServices;

// The settings window's view of the application: the container's registry, status item, sounds and
// updater, and the desktop's file dialogs.
class AppSettingsShell final : public SettingsShell
{
    Q_OBJECT

public:
    explicit AppSettingsShell(AppServices &services, QObject *parent = nullptr);
    ~AppSettingsShell() override;

    Service &subsystem(Subsystem which) override;
    void noteWindowOpened(const void *window) override;
    void noteWindowClosed(const void *window) override;
    void setStatusItemVisible(bool visible) override;
    void playShutterSound() override;
    void checkForUpdates() override;
    bool canCheckForUpdates() const override;
    QString applicationVersion() const override;
    QString buildNumber() const override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &start) override;
    std::optional<QString> chooseImageFile(QWidget *parent, const QString &start) override;
    void openFolder(const QString &path) override;
    ShortcutService &shortcuts() override;
    UploadService &uploads() override;
    AskClaudeService &askClaude() override;
    void showHistory() override;
    void resetWarnings() override;
    QStringList recognitionLanguages() override;
    QStringList translationTargets() override;
    bool observesInput() const override;

private:
    void refreshRecognitionLanguages();
    void refreshTranslationTargets();

    AppServices &m_services;
    // Made on first use: the history service stands only after this shell.
    std::unique_ptr<HistoryBrowsing> m_historyBrowsing;
    // Listing the installed languages loads a recognition engine (about 150 ms the first time), so it runs
    // on a worker; the page is given the list last loaded.
    QStringList m_recognitionLanguages;
    QFuture<QStringList> m_recognitionLoad;
    // The translator lists its installed pairs by running it; the page is given the list last read.
    QStringList m_translationTargets;
    bool m_translationLoading = false;
};

} // namespace quillo
