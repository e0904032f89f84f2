// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/RequestWords.h"
#include "shell/ShortcutName.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// What `quillo --capture WORD` (and --pause-recording, --history, --pin-last) asks the running instance to
// do: the action of one global shortcut, for desktops where the user binds keys to a command instead of
// giving them to us. The word comes from a fixed table; the desktop's activation token, when the start had
// one, travels along so that the overlay may take the keyboard. Both arrive from outside: nothing else is
// accepted, and the token is never logged.
struct RemoteCommand
{
    static constexpr qsizetype maxTokenLength = RequestWords::maxTokenLength;

    QString word;     // one of words()
    QByteArray token; // empty when the start had none; else acceptableToken() holds

    // The words of --capture, then those of the three flags, in catalogue order of their shortcuts.
    static const QStringList &captureWords();
    static const QStringList &words();
    // The shell command that runs a shortcut's action (`PROGRAM --capture area`, `PROGRAM --history`);
    // empty for a name outside the table.
    static QString commandLine(const QString &program, const QString &identifier);
    // The shortcut whose action a word runs; null for a word outside the table.
    static const ShortcutName *shortcutOf(const QString &word);
    // Short, printable ASCII without spaces: what activation tokens are, and nothing a log or a message
    // could be confused by.
    static bool acceptableToken(const QByteArray &token);
    // XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID, when acceptable; else empty.
    static QByteArray tokenFromEnvironment();

    friend bool operator==(const RemoteCommand &, const RemoteCommand &) = default;
};

} // namespace quillo
