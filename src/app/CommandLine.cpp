// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "shell/SingleInstance.h"

#include <QFileInfo>

#include <cstdio>

namespace quillo {

namespace {

// Qt's own options, which QApplication takes out of the arguments itself; the first group takes a value.
const QStringList qtOptionsWithValue = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("display"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("session"),         QStringLiteral("name"),
};
const QStringList qtFlags = {QStringLiteral("reverse"), QStringLiteral("nograb"), QStringLiteral("dograb"),
                             QStringLiteral("sync"), QStringLiteral("widgetcount")};

CommandLine failure(const QString &error)
{
    CommandLine line;
    line.outcome = CommandLine::Outcome::usageError;
    line.error = error;
    return line;
}

// The option's name without its dashes and value ("--capture=area" is "capture").
QString optionName(const QString &argument)
{
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.section(QLatin1Char('='), 0, 0);
}

} // namespace

QString CommandLine::usage()
{
    return QStringLiteral("Usage: quillo [FILE...] | --capture %1 | --pause-recording | --history | "
                          "--pin-last")
        .arg(RemoteCommand::captureWords().join(QLatin1Char('|')));
}

QString CommandLine::help()
{
    return usage() +
           QStringLiteral(
               "\n\nScreenshots and screen recordings.\n\n"
               "  FILE...                 open images in the editor and movies in the video editor\n"
               "  --capture WORD          capture as the shortcut of WORD does (bind it to a key in "
               "your desktop)\n"
               "  --pause-recording       pause or resume the recording\n"
               "  --history               show the capture history\n"
               "  --pin-last              pin the last capture\n"
               "  -h, --help              show this help\n"
               "  -v, --version           show the version\n\n"
               "A running Quillo carries out the request; without one, this start becomes it.\n");
}

CommandLine CommandLine::parse(const QStringList &arguments, const QByteArray &token)
{
    CommandLine line;
    bool optionsEnded = false;
    auto setCommand = [&line, &token](const QString &word, bool capture) -> std::optional<QString> {
        if (line.command)
            return QStringLiteral("only one request at a time");
        if (capture && !RemoteCommand::captureWords().contains(word))
            return QStringLiteral("unknown capture \"%1\"").arg(word);
        line.command = RemoteCommand{word, RemoteCommand::acceptableToken(token) ? token : QByteArray()};
        return std::nullopt;
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            line.files << QFileInfo(argument).absoluteFilePath();
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const QString name = optionName(argument);
        const bool inlineValue = argument.contains(QLatin1Char('='));
        std::optional<QString> error;
        if (name == QLatin1String("h") || name == QLatin1String("help")) {
            line.outcome = Outcome::help;
            return line;
        } else if (name == QLatin1String("v") || name == QLatin1String("version")) {
            line.outcome = Outcome::version;
            return line;
        } else if (name == QLatin1String("capture") && argument.startsWith(QLatin1String("--"))) {
            if (inlineValue)
                error = setCommand(argument.section(QLatin1Char('='), 1), true);
            else if (i + 1 < arguments.size())
                error = setCommand(arguments.at(++i), true);
            else
                error = QStringLiteral("--capture needs a word");
        } else if (argument == QLatin1String("--pause-recording") || argument == QLatin1String("--history") ||
                   argument == QLatin1String("--pin-last")) {
            error = setCommand(name, false);
        } else if (qtOptionsWithValue.contains(name)) {
            if (!inlineValue)
                ++i;
        } else if (!qtFlags.contains(name)) {
            error = QStringLiteral("unknown option %1").arg(argument);
        }
        if (error)
            return failure(*error);
    }
    if (line.command && !line.files.isEmpty())
        return failure(QStringLiteral("a request takes no files"));
    return line;
}

CommandLine CommandLine::parse(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parse(arguments, RemoteCommand::tokenFromEnvironment());
}

int CommandLine::handedOver(const QString &refusal)
{
    if (refusal.isEmpty())
        return 0;
    std::fprintf(stderr, "quillo: %s\n", qPrintable(refusal));
    return 1;
}

QByteArray CommandLine::handOverMessage() const
{
    return command ? SingleInstance::encodeCommand(*command) : SingleInstance::encode(files);
}

} // namespace quillo
