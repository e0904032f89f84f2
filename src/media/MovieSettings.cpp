// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieSettings.h"

#include <algorithm>

namespace quillo {

std::int64_t MovieSettings::videoBitRate() const
{
    const std::int64_t pixels = std::int64_t(size.width()) * std::int64_t(size.height());
    return std::max<std::int64_t>(6'000'000, pixels * 6);
}

QSize MovieSettings::encodedSize() const
{
    return {size.width() & ~1, size.height() & ~1};
}

double MovieSettings::frameInterval() const
{
    return 1.0 / std::max(fps, 1);
}

} // namespace quillo
