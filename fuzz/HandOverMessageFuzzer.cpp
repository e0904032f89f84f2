// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Messages on the hand-over socket: only absolute paths get through, and what gets through is what a
// later start would have sent.
#include "FuzzSupport.h"

#include "shell/SingleInstance.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QStringList> files = SingleInstance::decode(fuzzing::bytes(data, size));
    if (!files)
        return 0;
    for (const QString &file : *files)
        fuzzing::check(file.startsWith(u'/'), "a path that is not absolute", file);
    fuzzing::check(SingleInstance::decode(SingleInstance::encode(*files)) == files,
                   "the files change through the message");
    return 0;
}
