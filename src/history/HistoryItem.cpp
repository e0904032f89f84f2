// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryItem.h"

#include <cmath>

namespace quillo {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceMs = 978307200000LL;

} // namespace

double HistoryItem::secondsSinceReference(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceMs) / 1000.0;
}

QDateTime HistoryItem::dateFromReference(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(referenceMs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

} // namespace quillo
