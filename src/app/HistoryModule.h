// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HistoryService.h"

#include <QString>

#include <functional>
#include <memory>

namespace quillo {

class Preferences;
class Scheduler;
class TextService;

// Builds the capture history over the user's history folder ($XDG_DATA_HOME/Quillo/History unless a root
// is given), with its text indexing through the text service (made after the history, hence asked for when
// needed) and the backlog of indexing on the scheduler.
namespace HistoryModule {

struct Needs
{
    Preferences &prefs;
    QString root;                             // empty: the user's history folder
    Scheduler *scheduler = nullptr;           // null: no backlog of indexing at start
    std::function<TextService *()> text = {}; // empty or null: nothing is indexed
};

std::unique_ptr<HistoryService> make(const Needs &needs);

} // namespace HistoryModule

} // namespace quillo
