// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the face module: the one symbol it exports.
#include "text/FaceFinder.h"
#include "text/FaceFinderFunctions.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const quillo::FaceFinderFunctions *quillo_face_finder_functions()
{
    static const quillo::FaceFinderFunctions functions = [] {
        quillo::FaceFinderFunctions table;
        table.find = &quillo::FaceFinder::find;
        return table;
    }();
    return &functions;
}
