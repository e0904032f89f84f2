// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

// The command line, read by the launcher before anything is loaded, and by the agent through
// app/CommandLine: `quillo [FILE...]`, `quillo --capture WORD`, `quillo --pause-recording | --history |
// --pin-last`, --help and --version. Qt's own options (-platform and the like) are left for QApplication.
// Anything else is a usage error (exit status 2): an unknown option or word, a second command, a command
// with files. Text is UTF-8, as main receives it.
struct LaunchLine
{
    enum class Outcome { run, help, version, usageError };
    struct Request
    {
        std::string word;  // one of RequestWords::all
        std::string token; // empty when the start had none; else RequestWords::acceptableToken holds
    };

    Outcome outcome = Outcome::run;
    std::vector<std::string> files; // absolute paths (PathText::absolute)
    std::optional<Request> command;
    std::string error; // what was wrong, for a usage error

    // arguments: as main received them, the program first. token: the desktop's activation token of this
    // start, carried with a command when acceptable.
    static LaunchLine parse(const std::vector<std::string> &arguments, std::string_view token);
    // The line that says how to call us, and the whole help text.
    static std::string usage();
    static std::string help();
    // The exit status of a start whose request the running instance answered: 0 when it took it; else 1,
    // with its reason (refusal) written to stderr.
    static int handedOver(const std::string &refusal);
    // The message for the running instance: the command, else the files.
    std::string handOverMessage() const;
};

} // namespace quillo
