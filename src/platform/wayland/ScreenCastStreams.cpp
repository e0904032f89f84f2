// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/ScreenCastStreams.h"

#include <QDBusArgument>
#include <QVariantMap>

namespace quillo {

namespace {

// A (ii) pair, as the bus hands it over: a structure.
std::optional<std::pair<int, int>> pairOf(const QVariant &value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    int first = 0;
    int second = 0;
    argument.beginStructure();
    argument >> first >> second;
    argument.endStructure();
    return std::make_pair(first, second);
}

ScreenCastStream streamOf(quint32 node, const QVariantMap &properties)
{
    ScreenCastStream stream;
    stream.node = node;
    if (const auto position = pairOf(properties.value(QStringLiteral("position"))))
        stream.position = QPoint(position->first, position->second);
    if (const auto size = pairOf(properties.value(QStringLiteral("size")));
        size && size->first > 0 && size->second > 0)
        stream.size = QSize(size->first, size->second);
    return stream;
}

} // namespace

QList<ScreenCastStream> ScreenCastStreams::parse(const QVariant &streams)
{
    QList<ScreenCastStream> parsed;
    if (streams.userType() != qMetaTypeId<QDBusArgument>())
        return parsed;
    const QDBusArgument argument = streams.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return parsed;
    argument.beginArray();
    while (!argument.atEnd()) {
        if (argument.currentType() != QDBusArgument::StructureType)
            break;
        quint32 node = 0;
        QVariantMap properties;
        argument.beginStructure();
        argument >> node >> properties;
        argument.endStructure();
        parsed.append(streamOf(node, properties));
    }
    argument.endArray();
    return parsed;
}

std::variant<ScreenCastStream, QString> ScreenCastStreams::choose(const QList<ScreenCastStream> &streams,
                                                                  const QRect &displayPoints,
                                                                  const QSize &displayPixels)
{
    if (streams.isEmpty())
        return QStringLiteral("The desktop shared no screen.");
    for (const ScreenCastStream &stream : streams) {
        if (stream.position && stream.size && *stream.position == displayPoints.topLeft() &&
            (*stream.size == displayPoints.size() || *stream.size == displayPixels))
            return stream;
    }
    if (streams.size() == 1 && (!streams.front().position || !streams.front().size))
        return streams.front();
    return QStringLiteral("The desktop shared another screen than the one chosen.");
}

} // namespace quillo
