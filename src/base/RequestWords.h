// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quillo {

// The words a start may ask the running instance for (`quillo --capture WORD`, and the flags
// --pause-recording, --history, --pin-last), and the rule for the desktop's activation token that travels
// with them. Both arrive from outside: nothing else is accepted, and the token is never logged.
struct RequestWords
{
    static constexpr std::size_t maxTokenLength = 256;

    // The words of --capture, then those of the three flags, in catalogue order of their shortcuts.
    static constexpr std::array<std::string_view, 15> all = {
        "allinone",  "area", "fullscreen", "window", "previous",        "timer",   "scrolling", "text",
        "translate", "ask",  "record",     "gif",    "pause-recording", "history", "pin-last",
    };
    static constexpr std::size_t captureCount = 12;

    static std::span<const std::string_view> capture() { return std::span(all).first(captureCount); }
    static bool isCaptureWord(std::string_view word);
    // Short, printable ASCII without spaces: what activation tokens are, and nothing a log or a message
    // could be confused by.
    static bool acceptableToken(std::string_view token);
    // XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID, when acceptable; else empty.
    static std::string tokenFromEnvironment();
};

} // namespace quillo
