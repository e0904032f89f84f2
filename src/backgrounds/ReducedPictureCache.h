// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QSize>

#include <functional>

namespace quillo {

// Shrunk copies of backdrop pictures, so that a canvas repainted at the same size does not average a
// picture of millions of pixels again on every paint. Bounded by bytes; the least recently used copy goes
// first. Thread-safe: the capture pipeline composes off the interface thread too.
class ReducedPictureCache
{
public:
    explicit ReducedPictureCache(qint64 maxBytes) : m_maxBytes(maxBytes) {}

    // The one the painters share.
    static ReducedPictureCache &shared();

    // The copy of picture at size, made by reduce() when there is none yet.
    QImage reduced(const QImage &picture, const QSize &size, const std::function<QImage()> &reduce);
    int count() const;
    // Drops every copy (the agent is idle).
    void clear();

private:
    struct Entry
    {
        qint64 pictureKey = 0;
        QSize size;
        QImage image;
    };

    const qint64 m_maxBytes;
    mutable QMutex m_mutex;
    QList<Entry> m_entries; // most recently used first
    qint64 m_bytes = 0;
};

} // namespace quillo
