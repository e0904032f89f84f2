// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// A damped spring in the designer's terms (response in seconds, damping fraction), translated to a
// unit mass with stiffness (2 pi / response)^2 and damping 4 pi * fraction / response.
struct Spring
{
    double response = 0.28;
    double dampingFraction = 0.86;
    double blendDuration = 0;

    double mass() const { return 1.0; }
    double stiffness() const;
    double damping() const;
    // Position at time t (seconds) of a spring released at rest at 0 and pulled towards 1.
    double value(double t) const;
    // Time after which the spring stays within 0.1 % of its target.
    double settlingDuration() const;

    bool operator==(const Spring &) const = default;
};

} // namespace quillo
