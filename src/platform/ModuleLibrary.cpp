// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ModuleLibrary.h"

#include <dlfcn.h>

namespace quillo {

void *ModuleLibrary::resolve(const char *fileName, const char *symbol, QString *error)
{
    // dlopen from this code, linked into the program, searches the program's own run path. A plain name
    // (no slash) is never looked for in the current folder. The handle is never closed.
    void *library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error)
            *error = QStringLiteral("%1 could not be loaded: %2")
                         .arg(QString::fromUtf8(fileName), QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    void *address = dlsym(library, symbol);
    if (!address && error)
        *error =
            QStringLiteral("%1 has no entry %2").arg(QString::fromUtf8(fileName), QString::fromUtf8(symbol));
    return address;
}

} // namespace quillo
