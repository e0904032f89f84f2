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

} // namespace quillo
