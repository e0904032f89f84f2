// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryThumbnailCache.h"

#include "core/AsyncTask.h"
#include "history/HistoryStore.h"

namespace quillo {

HistoryThumbnailCache::HistoryThumbnailCache(HistoryStore &store, qsizetype boundBytes, QObject *parent)
    : QObject(parent), m_store(store)
{
    m_cache.setMaxCost(boundBytes);
}

QString HistoryThumbnailCache::keyOf(const HistoryItem &item) const
{
    return item.id.toString(QUuid::WithoutBraces) + u'/' + QString::number(m_store.imageRevision(item.id));
}

std::optional<QImage> HistoryThumbnailCache::thumbnail(const HistoryItem &item)
{
    const QString key = keyOf(item);
    if (const QImage *cached = m_cache.object(key))
        return *cached;
    if (m_pending.contains(key) || m_missing.contains(key))
        return std::nullopt;
    m_pending.insert(key);
    whenFinished(m_store.loadThumbnail(item.id), this,
                 [this, key, id = item.id](const QFuture<Result<QImage>> &future) {
                     m_pending.remove(key);
                     const Result<QImage> image = answerOr(future, Result<QImage>(Error::cancelled()));
                     if (!image || image->isNull()) {
                         m_missing.insert(key);
                         return;
                     }
                     m_cache.insert(key, new QImage(*image), std::max<qsizetype>(1, image->sizeInBytes()));
                     emit arrived(id);
                 });
    return std::nullopt;
}

} // namespace quillo
