// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"

#include <QList>
#include <QObject>
#include <QPointF>

#include <optional>

namespace quillo {

// Decides whether a press comes from a touchscreen rather than a mouse or touchpad: a direct touch just
// before it, or a pointer that jumped there in one long move. A press judged touch stays touch ("sticky")
// until the pointer moves continuously again. The application makes one instance and hands it to the views
// that ask; it is fed by an event filter on the application once install() has run; times are event
// timestamps in seconds. Main thread only.
class TouchInput : public QObject
{
    Q_OBJECT

public:
    enum class EventKind { mouseMoved, mouseDragged, leftMouseDown, other };

    struct JumpStats
    {
        int count = 0;     // movements in the last 0.3 s
        bool jump = false; // the newest of them covered more than 60 points less than 0.25 s ago
    };

    // Watches the application's pointer and touch events from now on; only the first call does anything.
    void install();

    bool isTouchEvent(EventKind kind, double timestamp, TouchControls controls);
    void noteDirectTouch(double timestamp);
    // location: the pointer in global points.
    void noteMouseMoved(EventKind kind, double timestamp, const QPointF &location);
    JumpStats jumpStats(double timestamp) const;
    // Forgets the movements, starting again from the pointer's position (at the start of each session).
    void reset(const QPointF &pointer);
    bool stickyTouch() const { return m_stickyTouch; }

    static constexpr double directTouchWindow = 0.35;
    static constexpr double historyLength = 1.0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Move
    {
        double distance;
        double time;
    };

    double m_lastDirectTouch = -1;
    QList<Move> m_moves;
    std::optional<QPointF> m_lastLocation;
    bool m_stickyTouch = false;
    bool m_installed = false;
};

} // namespace quillo
