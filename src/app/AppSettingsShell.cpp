// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppSettingsShell.h"
#include "app/HistoryBrowsing.h"

#include "app/AppServices.h"
#include "app/AppShell.h"
#include "core/AsyncTask.h"
#include "core/SoundEffects.h"
#include "shell/Updater.h"
#include "text/TextRecognizer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent>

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
    refreshRecognitionLanguages();
    // The text service is made after this shell; its translator is asked once everything stands.
    QMetaObject::invokeMethod(this, &AppSettingsShell::refreshTranslationTargets, Qt::QueuedConnection);
}

AppSettingsShell::~AppSettingsShell() = default;

Service &AppSettingsShell::subsystem(Subsystem which)
{
    switch (which) {
    case Subsystem::history:
        // The settings offer the window and its search; the store behind them keeps captures regardless.
        if (!m_historyBrowsing)
            m_historyBrowsing = std::make_unique<HistoryBrowsing>(m_services.history());
        return *m_historyBrowsing;
    case Subsystem::uploads:
        return m_services.uploads();
    case Subsystem::recording:
        return m_services.recording();
    case Subsystem::videoEditor:
        return m_services.videoEditor();
    case Subsystem::askClaude:
        break;
    }
    return m_services.askClaude();
}

void AppSettingsShell::noteWindowOpened(const void *window)
{
    m_services.shell().noteWindowOpened(window);
}

void AppSettingsShell::noteWindowClosed(const void *window)
{
    m_services.shell().noteWindowClosed(window);
}

void AppSettingsShell::setStatusItemVisible(bool visible)
{
    m_services.shell().setStatusItemVisible(visible);
}

void AppSettingsShell::playShutterSound()
{
    m_services.sounds().playShutterSound();
}

void AppSettingsShell::checkForUpdates()
{
    m_services.updater().checkForUpdates();
}

bool AppSettingsShell::observesInput() const
{
    return m_services.capabilities().inputObservation;
}

bool AppSettingsShell::canCheckForUpdates() const
{
    return m_services.updater().canCheck();
}

QString AppSettingsShell::applicationVersion() const
{
    return QCoreApplication::applicationVersion();
}

QString AppSettingsShell::buildNumber() const
{
    return QStringLiteral(QUILLO_BUILD_NUMBER);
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

UploadService &AppSettingsShell::uploads()
{
    return m_services.uploads();
}

AskClaudeService &AppSettingsShell::askClaude()
{
    return m_services.askClaude();
}

void AppSettingsShell::showHistory()
{
    m_services.shell().showHistory();
}

void AppSettingsShell::resetWarnings()
{
    m_services.shell().resetWarnings();
}

// Asked each time the Screenshots page is built; a language pack installed since the last load shows on the
// next visit.
QStringList AppSettingsShell::recognitionLanguages()
{
    refreshRecognitionLanguages();
    return m_recognitionLanguages;
}

void AppSettingsShell::refreshRecognitionLanguages()
{
    if (m_recognitionLoad.isRunning())
        return;
    m_recognitionLoad = QtConcurrent::run(&TextRecognizer::supportedLanguages);
    whenFinished(m_recognitionLoad, this, [this](const QFuture<QStringList> &loaded) {
        m_recognitionLanguages = answerOr(loaded, m_recognitionLanguages);
    });
}

QStringList AppSettingsShell::translationTargets()
{
    refreshTranslationTargets();
    return m_translationTargets;
}

void AppSettingsShell::refreshTranslationTargets()
{
    if (m_translationLoading)
        return;
    m_translationLoading = true;
    m_services.text().translationTargets(this, [this](const QStringList &targets) {
        m_translationLoading = false;
        m_translationTargets = targets;
    });
}

} // namespace quillo
