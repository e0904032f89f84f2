// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The `quillo` launcher: answers help, version and usage errors, hands a request to the running instance,
// and loads the agent only when none takes it. It runs for every key a desktop binds to
// `quillo --capture ...`, so it links no Qt at all, only the Qt-free base (a structural test checks its
// load list): a hand-over costs what a small C program's start costs.
#include "app/AgentEntry.h"
#include "base/HandOverClient.h"
#include "base/LaunchLine.h"
#include "base/ModuleFile.h"
#include "base/PrivateFolder.h"
#include "base/RequestWords.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#ifndef QUILLO_VERSION
#define QUILLO_VERSION "0.0.0"
#endif

using namespace quillo;

namespace {

// Help, version and usage errors: written out, with the exit status.
int answerWithoutRunning(const LaunchLine &line)
{
    switch (line.outcome) {
    case LaunchLine::Outcome::help:
        std::fputs(LaunchLine::help().c_str(), stdout);
        return 0;
    case LaunchLine::Outcome::version:
        std::printf("Quillo %s\n", QUILLO_VERSION);
        return 0;
    case LaunchLine::Outcome::usageError:
        std::fprintf(stderr, "quillo: %s\n%s\n", line.error.c_str(), LaunchLine::usage().c_str());
        return 2;
    case LaunchLine::Outcome::run:
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const LaunchLine line =
        LaunchLine::parse(std::vector<std::string>(argv, argv + argc), RequestWords::tokenFromEnvironment());
    if (line.outcome != LaunchLine::Outcome::run)
        return answerWithoutRunning(line);
    // One attempt at the running instance, without the lock: the agent, once loaded, prepares the folder,
    // claims the lock and waits for an instance that is still starting.
    const std::optional<std::string> answer = HandOverClient::send(
        PrivateFolder::instancePath(PrivateFolder::cacheFolder()), line.handOverMessage());
    if (answer)
        return LaunchLine::handedOver(*answer);
    std::string error;
    void *library = ModuleFile::load(AgentEntry::fileName, &error);
    const auto agent = library ? reinterpret_cast<AgentEntry::Main>(ModuleFile::entry(
                                     library, AgentEntry::fileName, AgentEntry::symbol, &error))
                               : nullptr;
    if (!agent) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    return agent(argc, argv);
}
