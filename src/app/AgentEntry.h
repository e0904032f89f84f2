// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// The agent itself (the tray program and its composition root) is a module of its own, loaded by the
// `quillo` launcher only when no running instance takes the request: a start that only hands a command or
// files over then maps Qt Core and Qt Network, not the agent's window system, codecs and desktop libraries.
struct AgentEntry
{
    static constexpr const char *fileName = "libquillo_agent.so";
    static constexpr const char *symbol = "quillo_agent_main";
    // Called with main's own arguments; answers the process's exit status.
    using Main = int (*)(int argc, char **argv);
};

} // namespace quillo
