// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsShell.h"

namespace quillo {

class AppServices;

// The settings window's view of the application: the container's registry, status item, sounds and
// updater, and the desktop's file dialogs.
class AppSettingsShell final : public SettingsShell
{
    Q_OBJECT

public:
    explicit AppSettingsShell(AppServices &services, QObject *parent = nullptr);

    void noteWindowOpened(const void *window) override;
    void noteWindowClosed(const void *window) override;
    void setStatusItemVisible(bool visible) override;
    void playShutterSound() override;
    void checkForUpdates() override;
    QString applicationVersion() const override;
    QString buildNumber() const override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &start) override;
    std::optional<QString> chooseImageFile(QWidget *parent, const QString &start) override;
    void openFolder(const QString &path) override;
    ShortcutService &shortcuts() override;
    void showHistory() override;
    void resetWarnings() override;
    QStringList recognitionLanguages() const override;
    QStringList translationTargets() const override;

private:
    AppServices &m_services;
};

} // namespace quillo
