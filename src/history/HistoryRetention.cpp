// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryRetention.h"

#include <QCoreApplication>

#include <array>

namespace quillo::HistoryRetention {

namespace {

struct Step
{
    qint64 seconds;
    const char *label;
    const char *footer;
};

constexpr qint64 day = 86400;
const std::array<Step, 5> steps = {{
    {0, QT_TRANSLATE_NOOP("quillo::HistoryRetention", "Never"),
     QT_TRANSLATE_NOOP("quillo::HistoryRetention", "History off")},
    {day, QT_TRANSLATE_NOOP("quillo::HistoryRetention", "1 day"),
     QT_TRANSLATE_NOOP("quillo::HistoryRetention", "Kept for 1 day")},
    {3 * day, QT_TRANSLATE_NOOP("quillo::HistoryRetention", "3 days"),
     QT_TRANSLATE_NOOP("quillo::HistoryRetention", "Kept for 3 days")},
    {7 * day, QT_TRANSLATE_NOOP("quillo::HistoryRetention", "1 week"),
     QT_TRANSLATE_NOOP("quillo::HistoryRetention", "Kept for 1 week")},
    {30 * day, QT_TRANSLATE_NOOP("quillo::HistoryRetention", "1 month"),
     QT_TRANSLATE_NOOP("quillo::HistoryRetention", "Kept for 1 month")},
}};

const Step &step(qint64 setting)
{
    return steps[std::size_t(clamped(setting))];
}

} // namespace

int clamped(qint64 setting)
{
    return setting < 0 || setting > 4 ? 4 : int(setting);
}

qint64 intervalSeconds(qint64 setting)
{
    return step(setting).seconds;
}

QString settingsLabel(qint64 setting)
{
    return QCoreApplication::translate("quillo::HistoryRetention", step(setting).label);
}

QString footerLabel(qint64 setting)
{
    return QCoreApplication::translate("quillo::HistoryRetention", step(setting).footer);
}

} // namespace quillo::HistoryRetention
