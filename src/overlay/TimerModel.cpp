// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/TimerModel.h"

#include "core/AssignIfChanged.h"

namespace quillo {

void TimerModel::setTotal(int total)
{
    assignIfChanged(m_total, total, this, &TimerModel::totalChanged);
}

void TimerModel::setRemaining(int remaining)
{
    assignIfChanged(m_remaining, remaining, this, &TimerModel::remainingChanged);
}

void TimerModel::advanceTick()
{
    ++m_tick;
    emit tickChanged();
}

void TimerModel::setVisible(bool visible)
{
    assignIfChanged(m_visible, visible, this, &TimerModel::visibleChanged);
}

} // namespace quillo
