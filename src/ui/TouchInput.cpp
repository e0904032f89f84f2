// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TouchInput.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLineF>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace quillo {

void TouchInput::install()
{
    if (m_installed || !QCoreApplication::instance())
        return;
    m_installed = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool TouchInput::eventFilter(QObject *watched, QEvent *event)
{
    // Widgets see their events after their window has: take each event once, at the window.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        noteDirectTouch(static_cast<QInputEvent *>(event)->timestamp() / 1000.0);
        break;
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const EventKind kind =
            mouse->buttons() & Qt::LeftButton ? EventKind::mouseDragged : EventKind::mouseMoved;
        noteMouseMoved(kind, mouse->timestamp() / 1000.0, mouse->globalPosition());
        break;
    }
    default:
        break;
    }
    return false;
}

void TouchInput::noteDirectTouch(double timestamp)
{
    m_lastDirectTouch = std::max(m_lastDirectTouch, timestamp);
}

void TouchInput::noteMouseMoved(EventKind kind, double timestamp, const QPointF &location)
{
    const double distance = m_lastLocation ? QLineF(*m_lastLocation, location).length() : 0;
    m_lastLocation = location;
    if (kind != EventKind::mouseMoved || distance <= 0.5)
        return;
    m_moves.append({distance, timestamp});
    m_moves.removeIf([&](const Move &move) { return move.time < timestamp - historyLength; });
    QList<Move> recent;
    std::copy_if(m_moves.cbegin(), m_moves.cend(), std::back_inserter(recent),
                 [&](const Move &move) { return move.time > timestamp - 0.2; });
    if (recent.size() >= 3 && recent.first().time < timestamp - 0.12)
        m_stickyTouch = false;
}

TouchInput::JumpStats TouchInput::jumpStats(double timestamp) const
{
    JumpStats stats;
    const Move *newest = nullptr;
    for (const Move &move : m_moves) {
        if (move.time > timestamp - 0.3) {
            ++stats.count;
            newest = &move;
        }
    }
    stats.jump = newest && newest->distance > 60 && newest->time > timestamp - 0.25;
    return stats;
}

bool TouchInput::isTouchEvent(EventKind kind, double timestamp, TouchControls controls)
{
    if (controls == TouchControls::always)
        return true;
    if (controls == TouchControls::off)
        return false;
    const JumpStats stats = jumpStats(timestamp);
    const bool direct = m_lastDirectTouch >= 0 && std::abs(timestamp - m_lastDirectTouch) < directTouchWindow;
    const bool verdict = direct || (stats.count <= 2 && (stats.jump || m_stickyTouch));
    if (kind == EventKind::leftMouseDown)
        m_stickyTouch = verdict;
    return verdict;
}

void TouchInput::reset(const QPointF &pointer)
{
    m_lastLocation = pointer;
    m_moves.clear();
}

} // namespace quillo
