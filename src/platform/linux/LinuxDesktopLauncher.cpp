// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktopLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace quillo {

LinuxDesktopLauncher::LinuxDesktopLauncher(QString program) : m_program(std::move(program)) {}

bool LinuxDesktopLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool LinuxDesktopLauncher::startNewInstance()
{
    // $0 is the program: the path stays data and is never parsed by the shell.
    return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("sleep 1; exec \"$0\""), m_program});
}

} // namespace quillo
