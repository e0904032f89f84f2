// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HistoryBrowsing.h"

#include "core/HistoryService.h"

namespace quillo {

HistoryBrowsing::HistoryBrowsing(HistoryService &history, QObject *parent)
    : Service(parent), m_history(history)
{
    connect(&history, &Service::availabilityChanged, this, &Service::availabilityChanged);
}

bool HistoryBrowsing::isAvailable() const
{
    return m_history.isAvailable() && m_history.canShowHistory();
}

} // namespace quillo
