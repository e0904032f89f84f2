// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoredArea.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace quillo {

namespace {

std::optional<QPointF> pairFromJson(const QJsonValue &value)
{
    const QJsonArray pair = value.toArray();
    if (!value.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return std::nullopt;
    return QPointF(pair.at(0).toDouble(), pair.at(1).toDouble());
}

std::optional<quint32> displayIdFromJson(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > double(std::numeric_limits<quint32>::max()) || number != std::trunc(number))
        return std::nullopt;
    return quint32(number);
}

} // namespace

QJsonObject StoredArea::toJson() const
{
    return QJsonObject{
        {u"displayID"_s, qint64(displayID)},
        {u"rect"_s, QJsonArray{QJsonArray{rect.x(), rect.y()}, QJsonArray{rect.width(), rect.height()}}},
    };
}

std::optional<StoredArea> StoredArea::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<quint32> id = displayIdFromJson(object.value(u"displayID"));
    const QJsonValue rectValue = object.value(u"rect");
    const QJsonArray rectArray = rectValue.toArray();
    if (!id || !rectValue.isArray() || rectArray.size() != 2)
        return std::nullopt;
    const std::optional<QPointF> origin = pairFromJson(rectArray.at(0));
    const std::optional<QPointF> size = pairFromJson(rectArray.at(1));
    if (!origin || !size)
        return std::nullopt;
    return StoredArea{*id, QRectF(origin->x(), origin->y(), size->x(), size->y())};
}

// Rectangles compare like standardised geometry: exactly, after turning negative sizes around.
bool StoredArea::operator==(const StoredArea &other) const
{
    const QRectF a = rect.normalized();
    const QRectF b = other.rect.normalized();
    return displayID == other.displayID && a.x() == b.x() && a.y() == b.y() && a.width() == b.width() &&
           a.height() == b.height();
}

} // namespace quillo
