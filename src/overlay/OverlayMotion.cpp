// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayMotion.h"

#include "ui/Motion.h"

#include <algorithm>

namespace quillo {

namespace {
const Spring handlePop{0.34, 0.68};
} // namespace

OverlayMotion::OverlayMotion(bool reduceMotion)
    : m_pop(handlePop), m_popSettle(m_pop.settlingDuration()), m_reduceMotion(reduceMotion),
      m_windows(reduceMotion)
{
}

double OverlayMotion::glideProgress(double now) const
{
    const double t = std::clamp((now - m_glideStart) / loupeGlide, 0.0, 1.0);
    // The curve's own end is a hair short of 1: at rest the loupe sits exactly at its place.
    return t >= 1 ? 1.0 : Motion::timingFunction(Motion::Curve::standard).valueForProgress(t);
}

void OverlayMotion::moveLoupe(const std::optional<QPointF> &target, double now)
{
    if (target == m_loupeTo)
        return;
    m_loupeFrom = target && m_loupeTo ? loupeAt(now) : target;
    m_loupeTo = target;
    m_glideStart = now;
}

std::optional<QPointF> OverlayMotion::loupeAt(double now) const
{
    if (!m_loupeTo || !m_loupeFrom)
        return m_loupeTo;
    const double p = glideProgress(now);
    return *m_loupeFrom + (*m_loupeTo - *m_loupeFrom) * p;
}

void OverlayMotion::setHandlesShown(bool shown, double now)
{
    if (shown == m_handlesShown)
        return;
    m_handlesShown = shown;
    // No pop at all under Reduce Motion, not even a quick one.
    m_popStart = shown && !m_reduceMotion ? now : -1;
}

double OverlayMotion::handleScale(int index, double now) const
{
    if (!m_handlesShown || m_popStart < 0)
        return 1;
    const double t = now - m_popStart - handleStagger * index;
    if (t >= m_popSettle)
        return 1;
    return handleStartScale + (1 - handleStartScale) * m_pop.value(t);
}

bool OverlayMotion::running(double now) const
{
    const bool gliding = m_loupeTo && m_loupeFrom && now - m_glideStart < loupeGlide;
    const bool popping = m_handlesShown && m_popStart >= 0 &&
                         now - m_popStart < handleStagger * (handleCount - 1) + m_popSettle;
    return gliding || popping || m_windows.running(now);
}

} // namespace quillo
