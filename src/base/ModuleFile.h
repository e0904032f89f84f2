// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quillo {

// A part of the program built as a library of its own, loaded by file name. dlopen searches the run path
// of the object this code is linked into (a program's or a module's lib/quillo: the build's, or the one
// beside the installed program's bin), never the current folder. A library once loaded stays loaded.
struct ModuleFile
{
    // The library's handle; nullptr with the reason in error (which names the file).
    static void *load(const char *fileName, std::string *error);
    // symbol's address in library; nullptr with the reason in error.
    static void *entry(void *library, const char *fileName, const char *symbol, std::string *error);
};

} // namespace quillo
