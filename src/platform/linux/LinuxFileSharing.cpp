// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxFileSharing.h"

#include "core/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace quillo {

LinuxFileSharing::LinuxFileSharing()
    : LinuxFileSharing([](const QString &program, const QStringList &arguments) {
          return QProcess::startDetached(program, arguments);
      })
{
}

LinuxFileSharing::LinuxFileSharing(Starter start) : m_start(std::move(start)) {}

bool LinuxFileSharing::openWith(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool LinuxFileSharing::showInFiles(const QString &path)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QDesktopServices::openUrl(folder);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // A desktop without a file manager that implements the interface still gets the folder opened.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        if (watcher->isError())
            QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
    return true;
}

QStringList LinuxFileSharing::emailArguments(const QString &path)
{
    return {QStringLiteral("--attach"), path};
}

bool LinuxFileSharing::email(const QString &path)
{
    const bool started = m_start(QStringLiteral("xdg-email"), emailArguments(path));
    if (!started)
        qCWarning(lcPlatform) << "Quillo: xdg-email could not be started";
    return started;
}

} // namespace quillo
