// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QStringList>

#include <initializer_list>

namespace quillo {

// Which of the libraries named by file name prefix ("/libheif.") this process maps now, as /proc/self/maps
// shows them; for the tests of the modules that an idle program must not load.
inline QStringList mappedLibraries(std::initializer_list<const char *> prefixes)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable /proc/self/maps")};
    const QString text = QString::fromLatin1(maps.readAll());
    QStringList found;
    for (const char *prefix : prefixes) {
        if (text.contains(QLatin1String(prefix)))
            found << QString::fromLatin1(prefix);
    }
    return found;
}

// Kilobytes of the mappings of the files whose path holds part ("/libtesseract."), as /proc/self/smaps
// counts them under count: "Rss" resident, "Private_Clean" resident, unwritten and mapped by no other
// process.
inline qint64 mappedKilobytes(const char *part, const QByteArray &count = "Rss")
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping's own line starts with its address range; its counts follow as "Name: value kB".
        const QByteArray field = line.left(line.indexOf(' '));
        if (!field.endsWith(':'))
            inside = line.contains(part);
        else if (inside && field == count + ':')
            total += line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return total;
}

} // namespace quillo
