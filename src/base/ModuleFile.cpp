// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ModuleFile.h"

#include <dlfcn.h>

namespace quillo {

void *ModuleFile::load(const char *fileName, std::string *error)
{
    // A plain name (no slash) is never looked for in the current folder. The handle is never closed: the
    // engines' own libraries do not survive being unloaded.
    void *library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char *reason = dlerror();
        *error = std::string(fileName) + " could not be loaded: " + (reason ? reason : "");
    }
    return library;
}

void *ModuleFile::entry(void *library, const char *fileName, const char *symbol, std::string *error)
{
    void *address = dlsym(library, symbol);
    if (!address && error)
        *error = std::string(fileName) + " has no entry " + symbol;
    return address;
}

} // namespace quillo
