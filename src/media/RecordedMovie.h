// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>

#include <optional>

namespace quillo {

// A movie the writer handed back. interruption is set when writing stopped early (a full disk, an encoder
// failure): the file then holds everything up to its last complete fragment.
struct RecordedMovie
{
    QString path;
    double duration = 0;
    quint64 droppedFrames = 0;
    std::optional<Error> interruption;
};

} // namespace quillo
