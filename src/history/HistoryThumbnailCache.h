// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryItem.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace quillo {

class HistoryStore;

// The thumbnails the history window shows, decoded by the store's worker (under the allocation limit,
// never on the interface thread) and kept here up to a bound in bytes, the least recently shown going
// first. A thumbnail is keyed by its item and the revision of its image, which every edit bumps, so an
// edited item is read again. Main thread only.
class HistoryThumbnailCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype defaultBound = 96 * 1024 * 1024;

    explicit HistoryThumbnailCache(HistoryStore &store, qsizetype boundBytes = defaultBound,
                                   QObject *parent = nullptr);

    // The decoded thumbnail, or none yet: then it is asked for (once) and arrived() follows. An item
    // without a thumbnail stays none.
    std::optional<QImage> thumbnail(const HistoryItem &item);

    qsizetype bytes() const { return m_cache.totalCost(); }
    qsizetype bound() const { return m_cache.maxCost(); }
    int pending() const { return int(m_pending.size()); }

signals:
    void arrived(const QUuid &id);

private:
    QString keyOf(const HistoryItem &item) const;

    HistoryStore &m_store;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_pending;
    QSet<QString> m_missing; // no thumbnail on disk: not asked again
};

} // namespace quillo
