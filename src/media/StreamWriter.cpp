// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/StreamWriter.h"

namespace quillo {

HostTime StreamWriter::nextTick(HostTime due, HostTime now, HostTime interval)
{
    if (interval <= HostTime{0})
        return now;
    if (now < due)
        return due + interval;
    return due + interval * ((now - due) / interval + 1);
}

} // namespace quillo
