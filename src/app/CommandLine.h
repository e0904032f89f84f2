// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/LaunchLine.h"
#include "shell/RemoteCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// The command line (base/LaunchLine, which the launcher reads it with) in the agent's Qt types, read before
// the application object exists, so that a start which only hands a request to the running instance never
// opens the display.
struct CommandLine
{
    using Outcome = LaunchLine::Outcome;

    Outcome outcome = Outcome::run;
    QStringList files; // absolute paths
    std::optional<RemoteCommand> command;
    QString error; // what was wrong, for a usage error

    // arguments: as main received them, the program first. token: the desktop's activation token of this
    // start, carried with a command.
    static CommandLine parse(const QStringList &arguments, const QByteArray &token = {});
    // The same for main's own arguments, with the token this start was given (RemoteCommand).
    static CommandLine parse(int argc, char **argv);
    // The line that says how to call us, and the whole help text.
    static QString usage();
    static QString help();
    // The exit status of a start whose request the running instance answered: 0 when it took it; else 1,
    // with its reason (refusal) written to stderr.
    static int handedOver(const QString &refusal);
    // The message for the running instance: the command, else the files.
    QByteArray handOverMessage() const;
};

} // namespace quillo
