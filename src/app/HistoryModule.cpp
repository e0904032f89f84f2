// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HistoryModule.h"

#include "history/HistoryStore.h"

namespace quillo::HistoryModule {

std::unique_ptr<HistoryService> make(const Needs &needs)
{
    return std::make_unique<HistoryStore>(
        HistoryStore::Dependencies{.prefs = needs.prefs,
                                   .root = needs.root.isEmpty() ? HistoryStore::defaultRoot() : needs.root,
                                   .scheduler = needs.scheduler,
                                   .text = needs.text});
}

} // namespace quillo::HistoryModule
