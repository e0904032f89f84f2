// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quillo {

// Where recordings are written before delivery: $XDG_CACHE_HOME/quillo/media, private to the user (0700,
// owner checked). Not the runtime folder: that lives in RAM, and an hour of 4K video does not fit there.
class MediaFolder
{
public:
    static QString defaultPath();
    // Creates or checks the folder (never through a link, never another user's).
    static Result<QString> prepare(const QString &path);
    // Reserves a free file name in the folder atomically ("name.mp4", else "name 2.mp4", ...); a name whose
    // writer is still finishing is not free.
    static Result<QString> reserve(const QString &folder, const QString &fileName);
    // Leftovers of writers that died are recovered at start by LeftoverRecovery.
    // Removes the finished files (no marker) keep does not keep; leftovers and movies still being written
    // stay.
    static void removeFinished(const QString &folder,
                               const std::function<bool(const QString &path)> &keep = {});
};

} // namespace quillo
