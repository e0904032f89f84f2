// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace quillo {

// The retention setting (0 history off, 1 a day, 2 three days, 3 a week, 4 a month). One clamp serves the
// interval and both labels, so a stored value outside 0-4 (negatives too) means a month everywhere.
namespace HistoryRetention {

int clamped(qint64 setting);
// Seconds an unpinned item is kept; 0 while history is off.
qint64 intervalSeconds(qint64 setting);
// "Never", "1 day", "3 days", "1 week", "1 month".
QString settingsLabel(qint64 setting);
// "History off", "Kept for 1 day" ...
QString footerLabel(qint64 setting);

} // namespace HistoryRetention

} // namespace quillo
