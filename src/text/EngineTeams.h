// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace quillo::EngineTeams {

// Makes the text engine's library run its parallel regions as plain calls on the thread that opens them
// instead of through the OpenMP runtime (EngineTeams.cpp). Once, in the text engines' module, before any
// engine reads; answers whether the engine's calls now come here.
bool takeOver();
// How many of the engine's parallel regions ran that way since.
quint64 regionsRun();

} // namespace quillo::EngineTeams
