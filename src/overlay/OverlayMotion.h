// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay/WindowHighlightMotion.h"
#include "ui/Spring.h"

#include <QPointF>

#include <optional>

namespace quillo {

// Where the overlay's moving pieces are drawn at a moment (seconds on the view's clock): the loupe trails
// the pointer, gliding to each new place over 0.09 s on the standard curve from wherever it is drawn then;
// the resize handles pop in one after another (scale 0.2 to 1 on a spring, 0.018 s apart) each time they
// appear. Under Reduce Motion they appear at full size at once; the short glide stays. The window highlight
// and the marks of picked windows move as WindowHighlightMotion says. Pure state: the view feeds it targets
// and reads positions on each frame.
class OverlayMotion
{
public:
    static constexpr double loupeGlide = 0.09;
    static constexpr double handleStagger = 0.018;
    static constexpr double handleStartScale = 0.2;
    static constexpr int handleCount = 8;

    explicit OverlayMotion(bool reduceMotion = false);

    // A new place for the loupe (none: hidden). The first place after hiding is taken at once.
    void moveLoupe(const std::optional<QPointF> &target, double now);
    std::optional<QPointF> loupeAt(double now) const;
    std::optional<QPointF> loupeTarget() const { return m_loupeTo; }

    void setHandlesShown(bool shown, double now);
    double handleScale(int index, double now) const;

    WindowHighlightMotion &windows() { return m_windows; }
    const WindowHighlightMotion &windows() const { return m_windows; }

    // Something still moves at now, so the view keeps drawing frames.
    bool running(double now) const;

private:
    double glideProgress(double now) const;

    Spring m_pop;
    double m_popSettle;
    bool m_reduceMotion;
    std::optional<QPointF> m_loupeFrom;
    std::optional<QPointF> m_loupeTo;
    double m_glideStart = 0;
    bool m_handlesShown = false;
    double m_popStart = -1;
    WindowHighlightMotion m_windows;
};

} // namespace quillo
