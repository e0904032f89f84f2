// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryTileText.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace quillo::HistoryTileText {

namespace {

std::optional<QString> duration(const std::optional<double> &seconds)
{
    if (!seconds || !std::isfinite(*seconds) || *seconds < double(std::numeric_limits<qint64>::min()) ||
        *seconds >= double(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    const qint64 whole = qint64(*seconds);
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

} // namespace

QString detailsLine(const HistoryItem &item, const QLocale &locale)
{
    QStringList parts;
    if (const std::optional<QString> length = duration(item.duration))
        parts << *length;
    parts << QStringLiteral("%1 × %2").arg(item.pixelWidth).arg(item.pixelHeight);
    parts << item.format;
    parts << locale.formattedDataSize(item.bytes, 1, QLocale::DataSizeSIFormat);
    parts << locale.toString(item.createdDate().toLocalTime().time(), QLocale::ShortFormat);
    return parts.join(QStringLiteral(" · "));
}

QString footerCount(qsizetype total, qsizetype selected)
{
    QString text = QString::asprintf("%lld capture", qlonglong(total));
    if (total != 1)
        text += u's';
    if (selected > 0)
        text += QStringLiteral(" · %1 selected").arg(selected);
    return text;
}

} // namespace quillo::HistoryTileText
