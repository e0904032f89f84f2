// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileSharing.h"

#include <QStringList>

#include <functional>

namespace quillo {

// Files handed to a freedesktop desktop: the default application through QDesktopServices, the file manager
// through D-Bus org.freedesktop.FileManager1.ShowItems (its folder opened when no file manager answers), and
// the mail client through xdg-email started with an argument list, never a shell.
class LinuxFileSharing final : public FileSharing
{
public:
    // Starts a detached program; answers whether it started.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    LinuxFileSharing();
    explicit LinuxFileSharing(Starter start);

    bool openWith(const QString &path) override;
    bool showInFiles(const QString &path) override;
    bool email(const QString &path) override;

    // The mail client's arguments for a file: the file is an argument of its own, after "--attach".
    static QStringList emailArguments(const QString &path);

private:
    Starter m_start;
};

} // namespace quillo
