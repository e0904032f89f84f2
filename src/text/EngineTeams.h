// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace quillo::EngineTeams {

// How many of the text engine's parallel regions ran as plain calls on the thread that opened them, in
// the text engines' module (EngineTeams.cpp), since it was loaded.
quint64 regionsRun();

} // namespace quillo::EngineTeams
