// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillo {

namespace {
constexpr double settleTolerance = 0.001;
constexpr double maxSettle = 10.0;
} // namespace

double Spring::stiffness() const
{
    const double omega = 2 * std::numbers::pi / response;
    return omega * omega;
}

double Spring::damping() const
{
    return 4 * std::numbers::pi * dampingFraction / response;
}

double Spring::value(double t) const
{
    if (t <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = dampingFraction;
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) *
                       (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
    }
    if (zeta == 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * omega + root;
    const double r2 = -zeta * omega - root;
    // x = 1 + a e^{r1 t} + b e^{r2 t} with x(0) = 0 and x'(0) = 0.
    const double a = r2 / (r1 - r2);
    const double b = -r1 / (r1 - r2);
    return 1 + a * std::exp(r1 * t) + b * std::exp(r2 * t);
}

double Spring::settlingDuration() const
{
    // Scan backwards at 1 ms steps for the last moment the spring is off by more than the tolerance.
    constexpr double step = 0.001;
    for (double t = maxSettle; t > 0; t -= step) {
        if (std::abs(1 - value(t)) > settleTolerance)
            return std::min(maxSettle, t + step);
    }
    return step;
}

} // namespace quillo
