// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

namespace quillo {

// FFmpeg's negative error codes as Errors: a full disk or file-size limit is diskFull with the words the
// user sees for it, anything else says which step failed (reading, seeking or writing) and keeps FFmpeg's
// own text for the log.
class AvError
{
public:
    enum class Step { read, seek, write };
    static Error from(int code, const char *what, Step step = Step::write);
    static Error diskFull();
    static bool isDiskFull(int code);
    // FFmpeg and its encoders print progress to stderr; only their errors go to the log.
    static void quietLibraryLogs();
};

} // namespace quillo
