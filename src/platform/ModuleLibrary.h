// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

// A part of the program built as a library of its own so that the libraries it needs (engines, codecs) are
// mapped only once it is first used, not by every idle agent. It is looked up by file name in the folders
// the program's run path names (the build's lib/quillo, or lib/quillo beside the installed program's bin),
// never in the current folder. A library once loaded stays loaded: the engines' own libraries do not
// survive being unloaded.
class ModuleLibrary
{
public:
    ModuleLibrary() = delete;

    // The address of symbol in the library fileName ("libquillo_text_engines.so"), loaded on the first call;
    // nullptr with the reason in error (which names the file) when the library or the symbol is missing.
    static void *resolve(const char *fileName, const char *symbol, QString *error);
};

} // namespace quillo
