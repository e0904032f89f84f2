// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextEngineModule.h"

#include "core/ModuleTable.h"
#include "text/TextEngineFunctions.h"

namespace quillo {

const TextEngineFunctions *TextEngineModule::functions()
{
    return ModuleTable<TextEngineFunctions>::functions();
}

bool TextEngineModule::loaded()
{
    return ModuleTable<TextEngineFunctions>::loaded();
}

void TextEngineModule::pageOutUnused()
{
    if (loaded() && functions()->loadedEngines() == 0)
        ModuleLibrary::pageOut(TextEngineFunctions::fileName);
}

QString TextEngineModule::loadError()
{
    return ModuleTable<TextEngineFunctions>::loadError();
}

} // namespace quillo
