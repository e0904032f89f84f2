// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LoginItemBackend.h"

#include <QString>

namespace quillo {

// Launch at login through an XDG autostart entry: <autostart folder>/quillo.desktop starts the given
// program when the user's session begins. A desktop's session settings switch an entry off by adding
// Hidden=true (or X-GNOME-Autostart-enabled=false); such an entry, or a file that is not a desktop entry
// starting a program, does not count as enabled.
class AutostartEntry final : public LoginItemBackend
{
public:
    AutostartEntry(QString autostartFolder, QString program);

    // $XDG_CONFIG_HOME/autostart
    static QString defaultFolder();
    // The entry's text for program.
    static QByteArray entryText(const QString &program);
    // program as one argument of an Exec line (quoted and escaped by the desktop entry rules).
    static QString execArgument(const QString &program);

    QString filePath() const;

    Status status() const override;
    bool registerItem(QString *error) override;
    bool unregisterItem(QString *error) override;

private:
    QString m_folder;
    QString m_program;
};

} // namespace quillo
