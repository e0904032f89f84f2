// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

// A part of the program built as a library of its own so that the libraries it needs (engines, codecs) are
// mapped only once it is first used, not by every idle agent. It is looked up by file name in the folders
// the program's run path names (the build's lib/quillo, or lib/quillo beside the installed program's bin),
// never in the current folder. A library once loaded stays loaded: the engines' own libraries do not
// survive being unloaded. Its pages can be given back while it lies unused (pageOut).
class ModuleLibrary
{
public:
    ModuleLibrary() = delete;

    // The address of symbol in the library fileName ("libquillo_text_engines.so"), loaded on the first call;
    // nullptr with the reason in error (which names the file) when the library or the symbol is missing.
    static void *resolve(const char *fileName, const char *symbol, QString *error);

    // Gives back the resident pages of fileName, and of the libraries first mapped when it was loaded, to
    // the system: they are read from their files (or swap) again when next used. For a module that lies
    // unused (a resident agent after a read). Answers false where the system offers no way to, or when the
    // module was never loaded.
    static bool pageOut(const char *fileName);

    // The table of functions the entry of Table's module answers (Table names its fileName and entry and
    // starts with its version and size), loaded on the first call; nullptr with the reason in error when
    // the module or its entry is missing or from another build.
    template <typename Table> static const Table *table(QString *error)
    {
        using Entry = const Table *(*)();
        const auto entry = reinterpret_cast<Entry>(resolve(Table::fileName, Table::entry, error));
        const Table *functions = entry ? entry() : nullptr;
        if (functions &&
            (functions->version != Table::currentVersion || functions->size != int(sizeof(Table)))) {
            if (error)
                *error = QStringLiteral("%1 is from another build").arg(QString::fromUtf8(Table::fileName));
            return nullptr;
        }
        return functions;
    }
};

} // namespace quillo
