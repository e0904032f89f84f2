// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ModuleLibrary.h"

#include <QLoggingCategory>
#include <QString>

#include <atomic>

namespace quillo {

// The table of functions of one module of lib/quillo, loaded once, by whichever thread asks first.
// Table names its file and entry (ModuleLibrary::table), the log category that reports a failure to load it
// and what the program then cannot do ("Quillo cannot write or read movies:"). Thread-safe.
template <typename Table> class ModuleTable
{
public:
    ModuleTable() = delete;

    // The table, loaded on the first call; nullptr when the module is missing or from another build (said
    // once in the log, with the reason).
    static const Table *functions()
    {
        static const Table *const table = load();
        return table;
    }
    // Whether the module is loaded, without loading it.
    static bool loaded() { return state().loaded.load(); }
    // Why the module could not be loaded; empty while it is loaded or was never asked for.
    static QString loadError()
    {
        const State &current = state();
        return current.failed.load(std::memory_order_acquire) ? current.error : QString();
    }

private:
    struct State
    {
        std::atomic<bool> loaded{false};
        // Written once, before failed is set (release), read only after it is seen set (acquire).
        QString error;
        std::atomic<bool> failed{false};
    };
    static State &state()
    {
        static State current;
        return current;
    }
    static const Table *load()
    {
        QString error;
        const Table *table = ModuleLibrary::table<Table>(&error);
        State &current = state();
        if (!table) {
            qCWarning(Table::logCategory).noquote() << Table::unavailableWithout << error;
            current.error = error;
            current.failed.store(true, std::memory_order_release);
            return nullptr;
        }
        current.loaded = true;
        return table;
    }
};

} // namespace quillo
