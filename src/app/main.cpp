// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The `quillo` launcher: answers help, version and usage errors, hands a request to the running instance,
// and loads the agent only when none takes it. Everything it links is loaded for every key a desktop binds
// to `quillo --capture ...`, so it stays at Qt Core and Qt Network (a structural test checks it).
#include "app/AgentEntry.h"
#include "app/CommandLine.h"
#include "core/PrivateTempDir.h"
#include "platform/ModuleLibrary.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

#ifndef QUILLO_VERSION
#define QUILLO_VERSION "0.0.0"
#endif

using namespace quillo;

namespace {

// Help, version and usage errors: written out, with the exit status.
int answerWithoutRunning(const CommandLine &line)
{
    switch (line.outcome) {
    case CommandLine::Outcome::help:
        std::fputs(qPrintable(CommandLine::help()), stdout);
        return 0;
    case CommandLine::Outcome::version:
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), QUILLO_VERSION);
        return 0;
    case CommandLine::Outcome::usageError:
        std::fprintf(stderr, "quillo: %s\n%s\n", qPrintable(line.error), qPrintable(CommandLine::usage()));
        return 2;
    case CommandLine::Outcome::run:
        break;
    }
    return 0;
}

// One attempt at the running instance, without the lock: the agent, once loaded, claims the lock and
// waits for an instance that is still starting. Answers the exit status when the instance answered.
std::optional<int> handOver(const CommandLine &line)
{
    const Result<QString> folder = PrivateTempDir::prepare(PrivateTempDir::instancePath());
    if (!folder)
        return std::nullopt; // the agent reports it
    SingleInstance instance(*folder);
    if (!instance.handOver(line.handOverMessage()))
        return std::nullopt;
    return CommandLine::handedOver(instance.refusal());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillo"));
    // No application object: a hand-over needs no event loop, and Qt's own options stay for the agent's.
    const CommandLine line = CommandLine::parse(argc, argv);
    if (line.outcome != CommandLine::Outcome::run)
        return answerWithoutRunning(line);
    if (const std::optional<int> status = handOver(line))
        return *status;
    QString error;
    const auto agent = reinterpret_cast<AgentEntry::Main>(
        ModuleLibrary::resolve(AgentEntry::fileName, AgentEntry::symbol, &error));
    if (!agent) {
        std::fprintf(stderr, "quillo: %s\n", qPrintable(error));
        return 1;
    }
    return agent(argc, argv);
}
