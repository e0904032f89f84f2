// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QtGlobal>

namespace quillo {

// An image's rows as 8-bit grey levels, read top to bottom a few at a time, so that a tall picture need not
// be whole in memory to be read. One reader at a time; any thread.
class GreyRows
{
public:
    virtual ~GreyRows() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // Reads the next count rows (fewer when the image ends first) into rows of width() bytes, bytesPerLine
    // apart, starting at into; answers how many it read (0 at the end), or why the image cannot be read.
    virtual Result<int> read(uchar *into, qsizetype bytesPerLine, int count) = 0;
};

} // namespace quillo
