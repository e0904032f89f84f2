// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExportRun.h"

#include "history/BatchExportItem.h"

#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quillo {

int BatchExportRun::defaultParallel()
{
    return std::clamp(QThread::idealThreadCount(), 1, maxParallel);
}

BatchExportRun::BatchExportRun(QList<Entry> entries, QString folder, const BatchExportSettings &settings,
                               int parallel, QObject *parent)
    : QObject(parent), m_entries(std::move(entries)), m_folder(std::move(folder)), m_settings(settings),
      m_parallel(std::max(parallel, 1))
{
    m_pool.setMaxThreadCount(m_parallel);
}

// The pool's destructor waits for items in flight; their results then reach nobody.
BatchExportRun::~BatchExportRun() = default;

void BatchExportRun::start()
{
    startMore();
}

void BatchExportRun::cancel()
{
    m_cancelled = true;
    finishIfDone();
}

void BatchExportRun::startMore()
{
    while (!m_cancelled && !m_diskFull && m_inFlight < m_parallel && m_next < m_entries.size() &&
           m_next - m_done < maxWaiting) {
        const qsizetype index = m_next++;
        const Entry &entry = m_entries.at(index);
        const BatchExportItem item{.isVideo = entry.isVideo,
                                   .source = entry.source,
                                   .folder = m_folder,
                                   .scale = entry.scale,
                                   .format = m_settings.format,
                                   .size = m_settings.size,
                                   .maxWidth = m_settings.maxWidth,
                                   .quality = m_settings.quality};
        ++m_inFlight;
        using Written = Result<BatchExportFile>;
        auto *watcher = new QFutureWatcher<Written>(this);
        connect(watcher, &QFutureWatcher<Written>::finished, this, [this, watcher, index] {
            watcher->deleteLater();
            --m_inFlight;
            Written written = watcher->result();
            if (!written && written.error().kind == Error::Kind::diskFull)
                m_diskFull = true;
            settle(index, std::move(written));
            startMore();
        });
        watcher->setFuture(QtConcurrent::run(&m_pool, [item] { return item.run(); }));
    }
    finishIfDone();
}

void BatchExportRun::settle(qsizetype index, Result<BatchExportFile> written)
{
    m_waiting.emplace(index, std::move(written));
    const int before = m_done;
    // Named in list order: a clash numbers the earlier item first.
    for (auto found = m_waiting.find(m_done); found != m_waiting.end(); found = m_waiting.find(m_done)) {
        Result<BatchExportFile> file = std::move(found->second);
        m_waiting.erase(found);
        const Entry &entry = m_entries.at(m_done++);
        const Result<QString> named =
            file ? file->publish(BatchExport::fileName(entry.baseName, entry.extension))
                 : Result<QString>(file.error());
        if (named)
            ++m_exported;
        else if (m_failure.isEmpty())
            m_failure = named.error().userText;
        // Naming writes nothing, but a folder may still refuse the name for want of space.
        if (!named && named.error().kind == Error::Kind::diskFull)
            m_diskFull = true;
    }
    if (m_done != before)
        emit progressed(m_done);
}

void BatchExportRun::finishIfDone()
{
    const bool stopped = m_cancelled || m_diskFull;
    if (m_finished || m_inFlight > 0 || (!stopped && m_next < m_entries.size()))
        return;
    m_finished = true;
    const int exported = m_exported;
    const bool cancelled = m_cancelled;
    QMetaObject::invokeMethod(
        this,
        [this, exported, cancelled, failure = m_failure] { emit finished(exported, cancelled, failure); },
        Qt::QueuedConnection);
}

} // namespace quillo
