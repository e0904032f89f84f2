// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HistoryService.h"

#include <QString>

#include <memory>

namespace quillo {

class Preferences;

// Builds the capture history over the user's history folder ($XDG_DATA_HOME/Quillo/History unless a root
// is given).
namespace HistoryModule {

struct Needs
{
    Preferences &prefs;
    QString root; // empty: the user's history folder
};

std::unique_ptr<HistoryService> make(const Needs &needs);

} // namespace HistoryModule

} // namespace quillo
