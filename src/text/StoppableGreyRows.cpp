// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/StoppableGreyRows.h"

namespace quillo {

Result<int> StoppableGreyRows::read(uchar *into, qsizetype bytesPerLine, int count)
{
    if (m_stop)
        return Error::cancelled();
    return m_rows.read(into, bytesPerLine, count);
}

} // namespace quillo
