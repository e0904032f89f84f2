// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace quillo {

// What the countdown disc shows: the seconds it started from, the whole seconds still to go, and a tick
// raised at the start of every second (the ring restarts its step on each). Setters announce only a change.
class TimerModel : public QObject
{
    Q_OBJECT

public:
    explicit TimerModel(QObject *parent = nullptr) : QObject(parent) {}

    int total() const { return m_total; }
    void setTotal(int total);
    int remaining() const { return m_remaining; }
    void setRemaining(int remaining);
    int tick() const { return m_tick; }
    void advanceTick();
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

signals:
    void totalChanged();
    void remainingChanged();
    void tickChanged();
    void visibleChanged();

private:
    int m_total = 5;
    int m_remaining = 5;
    int m_tick = 0;
    bool m_visible = false;
};

} // namespace quillo
