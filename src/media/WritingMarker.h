// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/UniqueFd.h"

#include <QString>

namespace quillo {

// A file beside a movie that is locked (flock) while the movie is written. A marker nobody holds belongs to
// a writer that died: its movie is a leftover to recover.
class WritingMarker
{
public:
    static QString pathFor(const QString &moviePath);
    static Result<WritingMarker> acquire(const QString &moviePath);
    // True when a live writer holds the marker of this movie.
    static bool isHeld(const QString &markerPath);

    WritingMarker(WritingMarker &&) = default;
    WritingMarker &operator=(WritingMarker &&) = default;
    // Removes the marker: the movie is complete.
    void release();

private:
    WritingMarker(QString path, UniqueFd fd) : m_path(std::move(path)), m_fd(std::move(fd)) {}
    QString m_path;
    UniqueFd m_fd;
};

} // namespace quillo
