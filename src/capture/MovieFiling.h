// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QFuture>
#include <QString>

namespace quillo {

// Puts a finished movie or GIF into a folder the user owns under a free name (" 2", " 3"... on a clash),
// never over another file. Runs on a worker: a movie may be large.
class MovieFiling
{
public:
    MovieFiling() = delete;

    enum class Mode { copy, move };

    // The file's path in folder (created when missing), or why it could not be placed; then nothing is
    // left behind in folder and a moved file stays where it was.
    static Result<QString> place(const QString &file, const QString &folder, const QString &name, Mode mode);
    static QFuture<Result<QString>> placeAsync(const QString &file, const QString &folder,
                                               const QString &name, Mode mode);
};

} // namespace quillo
