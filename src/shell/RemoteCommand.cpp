// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RemoteCommand.h"

#include "base/RequestWords.h"
#include "shell/Hotkeys.h"

#include <array>

namespace quillo {

namespace {

using Shortcut = const ShortcutName *(*)();

// The shortcut of each word of RequestWords::all, in its order.
constexpr std::array<Shortcut, RequestWords::all.size()> shortcuts = {
    [] { return &Hotkeys::allInOne(); },          [] { return &Hotkeys::captureArea(); },
    [] { return &Hotkeys::captureFullscreen(); }, [] { return &Hotkeys::captureWindow(); },
    [] { return &Hotkeys::capturePrevious(); },   [] { return &Hotkeys::selfTimer(); },
    [] { return &Hotkeys::scrollingCapture(); },  [] { return &Hotkeys::captureText(); },
    [] { return &Hotkeys::translateText(); },     [] { return &Hotkeys::askClaude(); },
    [] { return &Hotkeys::recordScreen(); },      [] { return &Hotkeys::recordGIF(); },
    [] { return &Hotkeys::pauseRecording(); },    [] { return &Hotkeys::captureHistory(); },
    [] { return &Hotkeys::pinLast(); },
};

} // namespace

const QStringList &RemoteCommand::words()
{
    static const QStringList all = [] {
        QStringList list;
        for (const std::string_view word : RequestWords::all)
            list << QString::fromLatin1(word.data(), qsizetype(word.size()));
        return list;
    }();
    return all;
}

const QStringList &RemoteCommand::captureWords()
{
    static const QStringList capture = words().mid(0, RequestWords::captureCount);
    return capture;
}

QString RemoteCommand::commandLine(const QString &program, const QString &identifier)
{
    // Quoted for the shell that a desktop's key binding runs the line with.
    QString quoted = program;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    quoted = QLatin1Char('\'') + quoted + QLatin1Char('\'');
    for (qsizetype i = 0; i < words().size(); ++i) {
        if (shortcuts[std::size_t(i)]()->identifier != identifier)
            continue;
        const QString &word = words().at(i);
        return i < qsizetype(RequestWords::captureCount) ? quoted + QStringLiteral(" --capture ") + word
                                                         : quoted + QStringLiteral(" --") + word;
    }
    return {};
}

const ShortcutName *RemoteCommand::shortcutOf(const QString &word)
{
    const qsizetype at = words().indexOf(word);
    return at >= 0 ? shortcuts[std::size_t(at)]() : nullptr;
}

bool RemoteCommand::acceptableToken(const QByteArray &token)
{
    return RequestWords::acceptableToken(std::string_view(token.constData(), std::size_t(token.size())));
}

QByteArray RemoteCommand::tokenFromEnvironment()
{
    return QByteArray::fromStdString(RequestWords::tokenFromEnvironment());
}

} // namespace quillo
