// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LaunchLine.h"

#include "base/HandOverMessage.h"
#include "base/PathText.h"
#include "base/RequestWords.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace quillo {

namespace {

// Qt's own options, which QApplication takes out of the arguments itself; the first group takes a value.
constexpr std::array<std::string_view, 12> qtOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "display",
    "style",           "stylesheet",         "session",       "name",
};
constexpr std::array<std::string_view, 5> qtFlags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

template <std::size_t N> bool among(const std::array<std::string_view, N> &names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

LaunchLine failure(std::string error)
{
    LaunchLine line;
    line.outcome = LaunchLine::Outcome::usageError;
    line.error = std::move(error);
    return line;
}

// The option's name without its dashes and value ("--capture=area" is "capture").
std::string_view optionName(std::string_view argument)
{
    const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    return name.substr(0, name.find('='));
}

} // namespace

std::string LaunchLine::usage()
{
    std::string words;
    for (const std::string_view word : RequestWords::capture())
        words += (words.empty() ? "" : "|") + std::string(word);
    return "Usage: quillo [FILE...] | --capture " + words + " | --pause-recording | --history | --pin-last";
}

std::string LaunchLine::help()
{
    return usage() + "\n\nScreenshots and screen recordings.\n\n"
                     "  FILE...                 open images in the editor and movies in the video editor\n"
                     "  --capture WORD          capture as the shortcut of WORD does (bind it to a key in "
                     "your desktop)\n"
                     "  --pause-recording       pause or resume the recording\n"
                     "  --history               show the capture history\n"
                     "  --pin-last              pin the last capture\n"
                     "  -h, --help              show this help\n"
                     "  -v, --version           show the version\n\n"
                     "A running Quillo carries out the request; without one, this start becomes it.\n";
}

LaunchLine LaunchLine::parse(const std::vector<std::string> &arguments, std::string_view token)
{
    LaunchLine line;
    bool optionsEnded = false;
    auto setCommand = [&line, token](std::string_view word, bool capture) -> std::optional<std::string> {
        if (line.command)
            return "only one request at a time";
        if (capture && !RequestWords::isCaptureWord(word))
            return "unknown capture \"" + std::string(word) + "\"";
        line.command = Request{std::string(word),
                               RequestWords::acceptableToken(token) ? std::string(token) : std::string()};
        return std::nullopt;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || !argument.starts_with('-') || argument == "-") {
            line.files.push_back(PathText::absolute(argument));
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string_view name = optionName(argument);
        const std::size_t equals = argument.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        std::optional<std::string> error;
        if (name == "h" || name == "help") {
            line.outcome = Outcome::help;
            return line;
        } else if (name == "v" || name == "version") {
            line.outcome = Outcome::version;
            return line;
        } else if (name == "capture" && argument.starts_with("--")) {
            if (inlineValue)
                error = setCommand(argument.substr(equals + 1), true);
            else if (i + 1 < arguments.size())
                error = setCommand(arguments[++i], true);
            else
                error = "--capture needs a word";
        } else if (argument == "--pause-recording" || argument == "--history" || argument == "--pin-last") {
            error = setCommand(name, false);
        } else if (among(qtOptionsWithValue, name)) {
            if (!inlineValue)
                ++i;
        } else if (!among(qtFlags, name)) {
            error = "unknown option " + std::string(argument);
        }
        if (error)
            return failure(*error);
    }
    if (line.command && !line.files.empty())
        return failure("a request takes no files");
    return line;
}

int LaunchLine::handedOver(const std::string &refusal)
{
    if (refusal.empty())
        return 0;
    std::fprintf(stderr, "quillo: %s\n", refusal.c_str());
    return 1;
}

std::string LaunchLine::handOverMessage() const
{
    return command ? HandOverMessage::command(command->word, command->token) : HandOverMessage::files(files);
}

} // namespace quillo
