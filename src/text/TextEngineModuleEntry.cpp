// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the text engines' module: the one symbol it exports.
#include "text/CodeFinder.h"
#include "text/EngineTeams.h"
#include "text/TextEngineFunctions.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const quillo::TextEngineFunctions *quillo_text_engine_functions()
{
    using quillo::TextEngine;
    static const quillo::TextEngineFunctions functions = [] {
        quillo::EngineTeams::takeOver();
        quillo::TextEngineFunctions table;
        table.read = &TextEngine::read;
        table.prepare = &TextEngine::prepare;
        table.idleEngines = &TextEngine::idleEngines;
        table.sweep = &TextEngine::sweep;
        table.release = &TextEngine::release;
        table.loadedEngines = &TextEngine::loadedEngines;
        table.installedLanguages = &TextEngine::installedLanguages;
        table.parallelism = &TextEngine::parallelism;
        table.regionsOnCallingThread = &TextEngine::regionsOnCallingThread;
        table.findCodes = &quillo::CodeFinder::find;
        return table;
    }();
    return &functions;
}
