// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RemoteCommand.h"

#include "shell/Hotkeys.h"

#include <QList>

#include <algorithm>

#include <utility>

namespace quillo {

namespace {

using Word = std::pair<QString, const ShortcutName *(*)()>;

const QList<Word> &table()
{
    static const QList<Word> words = {
        {QStringLiteral("allinone"), [] { return &Hotkeys::allInOne(); }},
        {QStringLiteral("area"), [] { return &Hotkeys::captureArea(); }},
        {QStringLiteral("fullscreen"), [] { return &Hotkeys::captureFullscreen(); }},
        {QStringLiteral("window"), [] { return &Hotkeys::captureWindow(); }},
        {QStringLiteral("previous"), [] { return &Hotkeys::capturePrevious(); }},
        {QStringLiteral("timer"), [] { return &Hotkeys::selfTimer(); }},
        {QStringLiteral("scrolling"), [] { return &Hotkeys::scrollingCapture(); }},
        {QStringLiteral("text"), [] { return &Hotkeys::captureText(); }},
        {QStringLiteral("translate"), [] { return &Hotkeys::translateText(); }},
        {QStringLiteral("ask"), [] { return &Hotkeys::askClaude(); }},
        {QStringLiteral("record"), [] { return &Hotkeys::recordScreen(); }},
        {QStringLiteral("gif"), [] { return &Hotkeys::recordGIF(); }},
        {QStringLiteral("pause-recording"), [] { return &Hotkeys::pauseRecording(); }},
        {QStringLiteral("history"), [] { return &Hotkeys::captureHistory(); }},
        {QStringLiteral("pin-last"), [] { return &Hotkeys::pinLast(); }},
    };
    return words;
}

constexpr qsizetype captureWordCount = 12;

} // namespace

const QStringList &RemoteCommand::words()
{
    static const QStringList all = [] {
        QStringList list;
        for (const Word &word : table())
            list << word.first;
        return list;
    }();
    return all;
}

const QStringList &RemoteCommand::captureWords()
{
    static const QStringList capture = words().mid(0, captureWordCount);
    return capture;
}

QString RemoteCommand::commandLine(const QString &program, const QString &identifier)
{
    // Quoted for the shell that a desktop's key binding runs the line with.
    QString quoted = program;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    quoted = QLatin1Char('\'') + quoted + QLatin1Char('\'');
    for (const Word &entry : table()) {
        if (entry.second()->identifier != identifier)
            continue;
        return captureWords().contains(entry.first) ? quoted + QStringLiteral(" --capture ") + entry.first
                                                    : quoted + QStringLiteral(" --") + entry.first;
    }
    return {};
}

const ShortcutName *RemoteCommand::shortcutOf(const QString &word)
{
    for (const Word &entry : table()) {
        if (entry.first == word)
            return entry.second();
    }
    return nullptr;
}

bool RemoteCommand::acceptableToken(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > maxTokenLength)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

QByteArray RemoteCommand::tokenFromEnvironment()
{
    for (const char *name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QByteArray token = qgetenv(name);
        if (acceptableToken(token))
            return token;
    }
    return {};
}

} // namespace quillo
