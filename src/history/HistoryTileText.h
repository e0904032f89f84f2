// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryItem.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace quillo {

// The words of the history window that come from the records.
namespace HistoryTileText {

// "1:05 · 1920 × 1080 · PNG · 1.2 MB · 14:03": the duration (a recording's, whole seconds; left out when
// it is not a finite number), the pixels, the stored format, the size (decimal units) and the time of day.
QString detailsLine(const HistoryItem &item, const QLocale &locale = QLocale());
// The same within available (as width measures it): the time of day stays, which tells tiles of one day
// apart; the format, then the size, then the pixels, then the duration give way first, and only the time
// alone is ever cut.
QString fittedDetailsLine(const HistoryItem &item, int available,
                          const std::function<int(const QString &)> &width,
                          const QLocale &locale = QLocale());
// "12 captures", "1 capture · 3 selected".
QString footerCount(qsizetype total, qsizetype selected);

} // namespace HistoryTileText

} // namespace quillo
