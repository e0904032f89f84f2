// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeakMemory.h"

#include <QFile>

#include <malloc.h>

namespace quillo {

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; -1 when missing.
qint64 statusValue(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace

void PeakMemory::reset()
{
    // Hand free heap pages back first, or an operation that reuses them would seem to need no memory.
    malloc_trim(0);
    // Writing 5 resets the peak resident size to the current one.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 PeakMemory::residentBytes()
{
    return statusValue("VmRSS");
}

qint64 PeakMemory::peakBytes()
{
    return statusValue("VmHWM");
}

} // namespace quillo
