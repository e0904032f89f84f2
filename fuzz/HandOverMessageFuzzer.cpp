// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Messages on the hand-over socket: only absolute paths, or a known word with an acceptable token, get
// through, and what gets through is what a later start would have sent.
#include "FuzzSupport.h"

#include "shell/RemoteCommand.h"
#include "shell/SingleInstance.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray message = fuzzing::bytes(data, size);
    if (const std::optional<RemoteCommand> command = SingleInstance::decodeCommand(message)) {
        fuzzing::check(RemoteCommand::words().contains(command->word), "a word outside the table",
                       command->word);
        fuzzing::check(command->token.isEmpty() || RemoteCommand::acceptableToken(command->token),
                       "a token that is not acceptable", QString::fromLatin1(command->token));
        fuzzing::check(SingleInstance::decodeCommand(SingleInstance::encodeCommand(*command)) == command,
                       "the command changes through the message");
    }
    const std::optional<QStringList> files = SingleInstance::decode(message);
    if (!files)
        return 0;
    for (const QString &file : *files)
        fuzzing::check(file.startsWith(u'/'), "a path that is not absolute", file);
    fuzzing::check(SingleInstance::decode(SingleInstance::encode(*files)) == files,
                   "the files change through the message");
    return 0;
}
