// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's definitions of the face module's functions: each calls the module's own (FaceFinder.cpp,
// built into the module).
#include "core/ModuleTable.h"
#include "text/FaceFinder.h"
#include "text/FaceFinderFunctions.h"

namespace quillo {

QList<QRectF> FaceFinder::find(const QImage &grey)
{
    const FaceFinderFunctions *module = ModuleTable<FaceFinderFunctions>::functions();
    return module ? module->find(grey) : QList<QRectF>();
}

bool FaceFinder::moduleLoaded()
{
    return ModuleTable<FaceFinderFunctions>::loaded();
}

QString FaceFinder::moduleLoadError()
{
    return ModuleTable<FaceFinderFunctions>::loadError();
}

} // namespace quillo
