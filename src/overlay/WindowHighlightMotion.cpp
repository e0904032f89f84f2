// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/WindowHighlightMotion.h"

#include "ui/Motion.h"

#include <algorithm>
#include <limits>

namespace quillo {

namespace {

using Shape = WindowHighlightMotion::Shape;

// Progress on the standard cubic; exactly 1 once the time is up (the curve's own end is a hair short).
double eased(double elapsed, double duration)
{
    const double t = std::clamp(elapsed / duration, 0.0, 1.0);
    return t >= 1 ? 1.0 : Motion::timingFunction(Motion::Curve::standard).valueForProgress(t);
}

// Centre and size move together, so mixing the corner and the size is the same as mixing both.
Shape mix(const Shape &from, const Shape &to, double p)
{
    const QPointF corner = from.rect.topLeft() + (to.rect.topLeft() - from.rect.topLeft()) * p;
    const QSizeF size = from.rect.size() + (to.rect.size() - from.rect.size()) * p;
    return Shape{QRectF(corner, size), from.radius + (to.radius - from.radius) * p};
}

} // namespace

WindowHighlightMotion::WindowHighlightMotion(bool reduceMotion)
    : m_reduceMotion(reduceMotion), m_spring(Motion::selectionSpring()), m_settle(m_spring.settlingDuration())
{
}

void WindowHighlightMotion::target(WindowHandle window, const Shape &shape, bool snap, double now)
{
    if (m_window == window) {
        // The same window with a measured radius or a new frame: taken as it is.
        if (shape != m_to)
            m_from = m_to = shape;
        return;
    }
    const bool visible = m_window && opacityAt(now) > 0;
    m_window = window;
    if (!visible) {
        // Nothing on screen to move from: it appears over the window.
        m_from = m_to = shape;
        fadeTo(1, now);
        return;
    }
    if (snap || m_reduceMotion) {
        m_from = m_to = shape;
        return;
    }
    // From where it is drawn now, so that a new target in mid-flight carries on without a jump.
    m_from = shapeAt(now);
    m_to = shape;
    m_moveStart = now;
}

void WindowHighlightMotion::clear(bool fade, double now)
{
    m_window.reset();
    m_flashStart.reset();
    if (fade) {
        fadeTo(0, now);
        return;
    }
    m_opacityFrom = m_opacityTo = 0;
    m_fadeStart = now;
}

void WindowHighlightMotion::setConfirm(bool on, double now)
{
    if (on == m_confirm)
        return;
    m_confirm = on;
    if (on && !m_reduceMotion)
        m_flashStart = now;
    else
        m_flashStart.reset();
}

std::optional<WindowHighlightMotion::Frame> WindowHighlightMotion::at(double now) const
{
    // The flash stands in for the opacity while it runs.
    const double opacity = flashAt(now).value_or(opacityAt(now));
    if (opacity <= 0)
        return std::nullopt;
    return Frame{shapeAt(now), opacity};
}

void WindowHighlightMotion::setMarks(const QList<WindowHandle> &windows, double now)
{
    for (auto it = m_markStarts.begin(); it != m_markStarts.end();) {
        if (windows.contains(it.key()))
            ++it;
        else
            it = m_markStarts.erase(it);
    }
    for (const WindowHandle window : windows) {
        if (!m_markStarts.contains(window))
            m_markStarts.insert(window, m_reduceMotion ? -std::numeric_limits<double>::infinity() : now);
    }
}

double WindowHighlightMotion::markOpacity(WindowHandle window, double now) const
{
    const auto found = m_markStarts.constFind(window);
    if (found == m_markStarts.constEnd())
        return 1;
    return markFrom + (1 - markFrom) * eased(now - *found, pickDuration);
}

bool WindowHighlightMotion::running(double now) const
{
    const bool moving = m_from != m_to && now - m_moveStart < m_settle;
    const bool fading = m_opacityFrom != m_opacityTo && now - m_fadeStart < fadeDuration;
    const bool marking = std::any_of(m_markStarts.cbegin(), m_markStarts.cend(),
                                     [now](double start) { return now - start < pickDuration; });
    return moving || fading || flashAt(now) || marking;
}

WindowHighlightMotion::Shape WindowHighlightMotion::shapeAt(double now) const
{
    const double t = now - m_moveStart;
    if (m_from == m_to || t >= m_settle)
        return m_to;
    return mix(m_from, m_to, m_spring.value(t));
}

double WindowHighlightMotion::opacityAt(double now) const
{
    return m_opacityFrom + (m_opacityTo - m_opacityFrom) * eased(now - m_fadeStart, fadeDuration);
}

void WindowHighlightMotion::fadeTo(double opacity, double now)
{
    if (opacity == m_opacityTo)
        return;
    m_opacityFrom = opacityAt(now);
    m_opacityTo = opacity;
    m_fadeStart = now;
}

std::optional<double> WindowHighlightMotion::flashAt(double now) const
{
    if (!m_flashStart || now - *m_flashStart >= pickDuration)
        return std::nullopt;
    return flashFrom + (1 - flashFrom) * eased(now - *m_flashStart, pickDuration);
}

} // namespace quillo
