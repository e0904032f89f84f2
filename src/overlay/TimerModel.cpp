// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/TimerModel.h"

namespace quillo {

void TimerModel::setTotal(int total)
{
    if (m_total == total)
        return;
    m_total = total;
    emit totalChanged();
}

void TimerModel::setRemaining(int remaining)
{
    if (m_remaining == remaining)
        return;
    m_remaining = remaining;
    emit remainingChanged();
}

void TimerModel::advanceTick()
{
    ++m_tick;
    emit tickChanged();
}

void TimerModel::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

} // namespace quillo
