// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaProbe.h"
#include "support/WaitUntil.h"

#include <QDir>

namespace quillo::test {

// Waits for the first file matching pattern in folder to read as a movie, and gives its path, or nothing
// when none did in time. A saved movie's name is taken by an empty file before the movie is moved over it,
// so a name alone does not mean it is there.
inline QString waitForWholeMovie(const QString &folder, const QString &pattern, int timeoutMs)
{
    QString found;
    const bool whole = waitUntil(
        [&] {
            const QStringList files = QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
            if (files.isEmpty())
                return false;
            found = QDir(folder).filePath(files.first());
            return MediaProbe::probe(found).readable;
        },
        timeoutMs);
    return whole ? found : QString();
}

} // namespace quillo::test
