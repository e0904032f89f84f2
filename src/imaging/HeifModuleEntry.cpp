// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the HEIC module: the one symbol it exports.
#include "imaging/HeifFunctions.h"
#include "imaging/LibheifCodec.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const quillo::HeifFunctions *quillo_heif_functions()
{
    using quillo::LibheifCodec;
    static const quillo::HeifFunctions functions = [] {
        quillo::HeifFunctions table;
        table.encode = &LibheifCodec::encode;
        table.canEncode = &LibheifCodec::canEncode;
        table.decode = &LibheifCodec::decode;
        table.announcedSize = &LibheifCodec::announcedSize;
        return table;
    }();
    return &functions;
}
