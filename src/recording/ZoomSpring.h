// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

namespace quillo {

// The critically damped spring behind the recording's auto-zoom: from rest it reaches its target without
// overshoot. Positions are output pixels (top-left origin); times are seconds.
struct ZoomSpring
{
    // Longest sub-step: larger steps of the semi-implicit integration lose the damping.
    static constexpr double maxSubStep = 0.004;

    double scale = 1;
    QPointF center;
    double vScale = 0;
    QPointF vCenter;
    double omega = 7;

    // The number of sub-steps a time step of dt takes (0 when dt does not move the spring).
    static int subSteps(double dt);
    // Moves towards the target scale and centre by dt seconds.
    void step(double targetScale, QPointF targetCenter, double dt);
};

} // namespace quillo
