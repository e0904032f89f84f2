// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieModule.h"

#include "core/AsyncTask.h"
#include "core/ModuleTable.h"
#include "media/MovieFunctions.h"

namespace quillo {

const MovieFunctions *MovieModule::functions()
{
    return ModuleTable<MovieFunctions>::functions();
}

bool MovieModule::loaded()
{
    return ModuleTable<MovieFunctions>::loaded();
}

QString MovieModule::loadError()
{
    return ModuleTable<MovieFunctions>::loadError();
}

void MovieModule::prepare()
{
    if (!loaded())
        runOnWorker([] { return functions() != nullptr; });
}

Error MovieModule::unavailable()
{
    return Error::translated(Error::Kind::unavailable, "quillo::MovieModule",
                             QT_TRANSLATE_NOOP("quillo::MovieModule", "Movies cannot be written or read: %1"),
                             loadError());
}

} // namespace quillo
