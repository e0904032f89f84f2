// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>

namespace quillo {

// Points the calls a loaded library makes to functions of other libraries at our own functions instead,
// in that library alone: its entries in the table of imported addresses are rewritten. For a library
// whose use of another one we must take over while the rest of the program keeps the original (the
// program's global scope answers first, so defining the functions ourselves would not reach it).
class LibraryImports
{
public:
    struct Replacement
    {
        const char *symbol;
        void *function;
    };

    LibraryImports() = delete;

    // Rewrites the imports of the replacements' symbols by the first loaded library whose path contains
    // fileName (for example "/libtesseract.so."), all of them or none; answers how many entries now point
    // at the replacements (0: the library is not loaded, imports none of them, or its table could not be
    // written). Call it before any thread calls those functions through the library.
    static int replace(const char *fileName, std::initializer_list<Replacement> replacements);
};

} // namespace quillo
