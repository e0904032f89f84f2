// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the sound module: the one symbol it exports, over libpulse-simple.
#include "platform/linux/PulseFunctions.h"

#include <QtGlobal>

#include <pulse/error.h>

extern "C" Q_DECL_EXPORT const quillo::PulseFunctions *quillo_pulse_functions()
{
    static const quillo::PulseFunctions functions = [] {
        quillo::PulseFunctions table;
        table.simpleNew = &pa_simple_new;
        table.simpleRead = &pa_simple_read;
        table.simpleWrite = &pa_simple_write;
        table.simpleFlush = &pa_simple_flush;
        table.simpleLatency = &pa_simple_get_latency;
        table.simpleFree = &pa_simple_free;
        table.errorText = &pa_strerror;
        return table;
    }();
    return &functions;
}
