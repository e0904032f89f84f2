// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QRectF>

#include <optional>

namespace quillo {

// The area of the last area capture: a display and a rectangle in points from that display's top-left corner.
struct StoredArea
{
    quint32 displayID = 0;
    QRectF rect;

    // {"displayID":1,"rect":[[x,y],[width,height]]}
    QJsonObject toJson() const;
    // Strict: both keys, an id within 0..4294967295 and a rect of exactly two pairs of numbers. None
    // otherwise.
    static std::optional<StoredArea> fromJson(const QJsonValue &value);

    // Exact comparison of every coordinate (QRectF's own == is fuzzy).
    bool operator==(const StoredArea &other) const;
};

} // namespace quillo
