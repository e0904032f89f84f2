// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowHandle.h"
#include "ui/Spring.h"

#include <QHash>
#include <QList>
#include <QRectF>

#include <optional>

namespace quillo {

// How the window highlight and the marks of picked windows are drawn at a moment (seconds on the view's
// clock). The highlight fades in over the first window (0.16 s), springs to each next one from wherever it is
// drawn then (position, size and corner radius on the selection spring), jumps when asked to snap, and fades
// out when no window is under the pointer. Turning on the confirm style flashes it (opacity 0.35 to 1 over
// 0.18 s); a new mark fades in from 0.3 over 0.18 s. Under Reduce Motion nothing springs, flashes or fades in
// by key; the short 0.16 s fades stay. Pure state: the view feeds it targets and reads it on each frame.
class WindowHighlightMotion
{
public:
    static constexpr double fadeDuration = 0.16;
    static constexpr double flashFrom = 0.35;
    static constexpr double markFrom = 0.3;
    static constexpr double pickDuration = 0.18;

    struct Shape
    {
        QRectF rect;
        double radius = 0;
        bool operator==(const Shape &) const = default;
    };
    struct Frame
    {
        Shape shape;
        double opacity = 0;
        bool operator==(const Frame &) const = default;
    };

    explicit WindowHighlightMotion(bool reduceMotion = false);

    // The highlight over window. snap: the pointer jumped, or touch input; the highlight is set, not sprung.
    void target(WindowHandle window, const Shape &shape, bool snap, double now);
    // No window: the highlight fades out (fade) or goes at once (area selection).
    void clear(bool fade, double now);
    void setConfirm(bool on, double now);
    // None while the highlight cannot be seen.
    std::optional<Frame> at(double now) const;

    // The picked windows with a mark on this display; marks not seen before fade in.
    void setMarks(const QList<WindowHandle> &windows, double now);
    double markOpacity(WindowHandle window, double now) const;

    bool running(double now) const;
    const Spring &spring() const { return m_spring; }

private:
    Shape shapeAt(double now) const;
    double opacityAt(double now) const;
    void fadeTo(double opacity, double now);
    std::optional<double> flashAt(double now) const;

    bool m_reduceMotion;
    Spring m_spring;
    double m_settle;
    std::optional<WindowHandle> m_window;
    Shape m_from;
    Shape m_to;
    double m_moveStart = -1e9;
    double m_opacityFrom = 0;
    double m_opacityTo = 0;
    double m_fadeStart = -1e9;
    bool m_confirm = false;
    std::optional<double> m_flashStart;
    QHash<WindowHandle, double> m_markStarts;
};

} // namespace quillo
