// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The translator program's mode list: every pair it yields names a mode of the list and two languages.
#include "FuzzSupport.h"

#include "platform/linux/ApertiumEngine.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString listing = QString::fromUtf8(fuzzing::bytes(data, size));
    for (const TranslationEngine::Pair &pair : ApertiumEngine::parseModes(listing)) {
        fuzzing::check(!pair.source.isEmpty() && !pair.target.isEmpty(), "a pair without a language",
                       pair.mode);
        fuzzing::check(listing.contains(pair.mode), "a mode the list does not name", pair.mode);
        fuzzing::check(!pair.mode.contains(u' ') && !pair.mode.startsWith(u'-'),
                       "a mode that is no single argument", pair.mode);
    }
    return 0;
}
