// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppSettingsShell.h"

#include "app/AppServices.h"
#include "shell/Updater.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace quillo {

namespace {
std::optional<QString> chosen(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

AppSettingsShell::AppSettingsShell(AppServices &services, QObject *parent)
    : SettingsShell(parent), m_services(services)
{
}

void AppSettingsShell::noteWindowOpened(const void *window)
{
    m_services.noteWindowOpened(window);
}

void AppSettingsShell::noteWindowClosed(const void *window)
{
    m_services.noteWindowClosed(window);
}

void AppSettingsShell::setStatusItemVisible(bool visible)
{
    m_services.setStatusItemVisible(visible);
}

void AppSettingsShell::playShutterSound()
{
    m_services.playShutterSound();
}

void AppSettingsShell::checkForUpdates()
{
    m_services.updater().checkForUpdates();
}

QString AppSettingsShell::applicationVersion() const
{
    return QCoreApplication::applicationVersion();
}

QString AppSettingsShell::buildNumber() const
{
    return QCoreApplication::instance()->property("buildNumber").toString();
}

std::optional<QString> AppSettingsShell::chooseFolder(QWidget *parent, const QString &start)
{
    return chosen(
        QFileDialog::getExistingDirectory(parent, tr("Choose Folder"), start, QFileDialog::ShowDirsOnly));
}

std::optional<QString> AppSettingsShell::chooseImageFile(QWidget *parent, const QString &start)
{
    return chosen(QFileDialog::getOpenFileName(
        parent, tr("Choose Image"), start,
        tr("Images (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.webp *.gif *.bmp)")));
}

void AppSettingsShell::openFolder(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ShortcutService &AppSettingsShell::shortcuts()
{
    return m_services.shortcutSettings();
}

void AppSettingsShell::showHistory()
{
    m_services.showHistory();
}

void AppSettingsShell::resetWarnings()
{
    m_services.resetWarnings();
}

// Recognition and translation report their languages once they are part of the build; until then the
// pages offer only the automatic and system choices.
QStringList AppSettingsShell::recognitionLanguages() const
{
    return {};
}

QStringList AppSettingsShell::translationTargets() const
{
    return {};
}

} // namespace quillo
