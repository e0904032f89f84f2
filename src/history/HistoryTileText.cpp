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

namespace {

enum class Part { duration, pixels, format, size, time };

QList<std::pair<Part, QString>> detailsParts(const HistoryItem &item, const QLocale &locale)
{
    QList<std::pair<Part, QString>> parts;
    if (const std::optional<QString> length = duration(item.duration))
        parts.append({Part::duration, *length});
    parts.append({Part::pixels, QStringLiteral("%1 × %2").arg(item.pixelWidth).arg(item.pixelHeight)});
    parts.append({Part::format, item.format});
    parts.append({Part::size, locale.formattedDataSize(item.bytes, 1, QLocale::DataSizeSIFormat)});
    parts.append(
        {Part::time, locale.toString(item.createdDate().toLocalTime().time(), QLocale::ShortFormat)});
    return parts;
}

QString joined(const QList<std::pair<Part, QString>> &parts)
{
    QStringList texts;
    for (const auto &part : parts)
        texts << part.second;
    return texts.join(QStringLiteral(" · "));
}

} // namespace

QString detailsLine(const HistoryItem &item, const QLocale &locale)
{
    return joined(detailsParts(item, locale));
}

QString fittedDetailsLine(const HistoryItem &item, int available,
                          const std::function<int(const QString &)> &width, const QLocale &locale)
{
    QList<std::pair<Part, QString>> parts = detailsParts(item, locale);
    for (const Part leastNeeded : {Part::format, Part::size, Part::pixels, Part::duration}) {
        if (width(joined(parts)) <= available)
            break;
        parts.removeIf([leastNeeded](const auto &part) { return part.first == leastNeeded; });
    }
    return joined(parts);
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
