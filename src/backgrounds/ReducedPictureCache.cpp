// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/ReducedPictureCache.h"

#include <QMutexLocker>

namespace quillo {

ReducedPictureCache &ReducedPictureCache::shared()
{
    // A few canvases of a large display: the editor's, the panel's previews and a capture's.
    static ReducedPictureCache cache(96 * 1024 * 1024);
    return cache;
}

QImage ReducedPictureCache::reduced(const QImage &picture, const QSize &size,
                                    const std::function<QImage()> &reduce)
{
    const qint64 key = picture.cacheKey();
    {
        QMutexLocker lock(&m_mutex);
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).pictureKey == key && m_entries.at(i).size == size) {
                m_entries.move(i, 0);
                return m_entries.first().image;
            }
        }
    }
    // Made outside the lock: another thread's paint need not wait for this one's averaging.
    const QImage image = reduce();
    const qint64 bytes = image.sizeInBytes();
    if (image.isNull() || bytes > m_maxBytes)
        return image;
    QMutexLocker lock(&m_mutex);
    m_entries.prepend({key, size, image});
    m_bytes += bytes;
    while (m_bytes > m_maxBytes && !m_entries.isEmpty()) {
        m_bytes -= m_entries.last().image.sizeInBytes();
        m_entries.removeLast();
    }
    return image;
}

void ReducedPictureCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_bytes = 0;
}

int ReducedPictureCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

} // namespace quillo
