// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace quillo {

// The record of one kept capture, as meta.json holds it (HistoryRecordCodec reads and writes it).
struct HistoryItem
{
    QUuid id;
    // Seconds since 2001-01-01 00:00 UTC exactly as stored: a rewrite never rounds it through a date type.
    double createdAt = 0;
    QString name;
    QString kind; // "area" "window" "fullscreen" for screenshots, "gif" "video" for recordings
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    double scale = 1;
    QString format; // the save format when added ("PNG" ...), "GIF" or "MP4"; the stored image is PNG
    qint64 bytes = 0;
    bool annotated = false;
    bool pinned = false;
    std::optional<QString> appName;
    std::optional<QUrl> fileURL;
    std::optional<QString> text;
    std::optional<bool> textIndexed;
    bool isVideo = false;
    std::optional<QUrl> link;
    std::optional<double> duration;
    // Keys a newer or older version wrote that this one does not know; every rewrite keeps them.
    QJsonObject extraKeys;

    bool operator==(const HistoryItem &other) const = default;

    // The unit of createdAt: seconds since the reference date, and back.
    static double secondsSinceReference(const QDateTime &date);
    static QDateTime dateFromReference(double seconds);
    QDateTime createdDate() const { return dateFromReference(createdAt); }
};

} // namespace quillo
