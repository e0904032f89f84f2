// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/ZoomSpring.h"

#include <algorithm>
#include <cmath>

namespace quillo {

int ZoomSpring::subSteps(double dt)
{
    if (!(dt > 0))
        return 0;
    // A hair below the exact quotient keeps 0.012 s at three sub-steps despite rounding.
    return std::max(1, int(std::ceil(dt / maxSubStep - 1e-9)));
}

void ZoomSpring::step(double targetScale, QPointF targetCenter, double dt)
{
    const int n = subSteps(dt);
    if (n == 0)
        return;
    const double h = dt / n;
    const auto advance = [this, h](double &x, double &v, double target) {
        v += h * (omega * omega * (target - x) - 2 * omega * v);
        x += h * v;
    };
    for (int i = 0; i < n; ++i) {
        advance(scale, vScale, targetScale);
        advance(center.rx(), vCenter.rx(), targetCenter.x());
        advance(center.ry(), vCenter.ry(), targetCenter.y());
    }
}

} // namespace quillo
