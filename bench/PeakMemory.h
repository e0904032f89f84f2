// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace quillo {

// Peak resident memory of this process, from Linux's /proc and glibc (benchmark use only). reset() returns
// free heap memory to the system and starts a new peak window; peakBytes() - the resident size right
// after reset gives what one operation added at its peak.
class PeakMemory
{
public:
    static void reset();
    static qint64 residentBytes();
    static qint64 peakBytes();
};

} // namespace quillo
