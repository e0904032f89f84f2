// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "shell/SingleInstance.h"

namespace quillo {

namespace {

CommandLine fromLaunchLine(const LaunchLine &parsed)
{
    CommandLine line;
    line.outcome = parsed.outcome;
    for (const std::string &file : parsed.files)
        line.files << QString::fromStdString(file);
    if (parsed.command)
        line.command = RemoteCommand{QString::fromStdString(parsed.command->word),
                                     QByteArray::fromStdString(parsed.command->token)};
    line.error = QString::fromStdString(parsed.error);
    return line;
}

} // namespace

QString CommandLine::usage()
{
    return QString::fromStdString(LaunchLine::usage());
}

QString CommandLine::help()
{
    return QString::fromStdString(LaunchLine::help());
}

CommandLine CommandLine::parse(const QStringList &arguments, const QByteArray &token)
{
    std::vector<std::string> utf8;
    utf8.reserve(std::size_t(arguments.size()));
    for (const QString &argument : arguments)
        utf8.push_back(argument.toStdString());
    return fromLaunchLine(LaunchLine::parse(utf8, token.toStdString()));
}

CommandLine CommandLine::parse(int argc, char **argv)
{
    return fromLaunchLine(
        LaunchLine::parse(std::vector<std::string>(argv, argv + argc), RequestWords::tokenFromEnvironment()));
}

int CommandLine::handedOver(const QString &refusal)
{
    return LaunchLine::handedOver(refusal.toStdString());
}

QByteArray CommandLine::handOverMessage() const
{
    return command ? SingleInstance::encodeCommand(*command) : SingleInstance::encode(files);
}

} // namespace quillo
