// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// How far a canvas reaches beyond its image on each side, in points. Compared exactly (QMarginsF's
// comparison is fuzzy, and an undo step must not vanish over a tiny growth).
struct EdgeInsets
{
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const EdgeInsets &) const = default;
};

} // namespace quillo
