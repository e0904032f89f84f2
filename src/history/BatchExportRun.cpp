// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExportRun.h"

#include "core/FreeNameReservation.h"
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
      m_results(m_entries.size()), m_parallel(std::max(parallel, 1))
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
    while (!m_cancelled && m_inFlight < m_parallel && m_next < m_entries.size()) {
        const qsizetype index = m_next++;
        const Entry &entry = m_entries.at(index);
        const Result<QString> reserved =
            FreeNameReservation::reserve(m_folder, entry.baseName + u'.' + entry.extension);
        if (!reserved) {
            settle(index, false);
            continue;
        }
        const BatchExportItem item{.isVideo = entry.isVideo,
                                   .source = entry.source,
                                   .destination = *reserved,
                                   .scale = entry.scale,
                                   .format = m_settings.format,
                                   .size = m_settings.size,
                                   .maxWidth = m_settings.maxWidth,
                                   .quality = m_settings.quality};
        ++m_inFlight;
        auto *watcher = new QFutureWatcher<bool>(this);
        connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, index] {
            watcher->deleteLater();
            --m_inFlight;
            settle(index, watcher->result());
            startMore();
        });
        watcher->setFuture(QtConcurrent::run(&m_pool, [item] { return item.run(); }));
    }
    finishIfDone();
}

void BatchExportRun::settle(qsizetype index, bool written)
{
    m_results[index] = written;
    const int before = m_done;
    while (m_done < m_results.size() && m_results.at(m_done).has_value())
        ++m_done;
    if (m_done != before)
        emit progressed(m_done);
}

void BatchExportRun::finishIfDone()
{
    if (m_finished || m_inFlight > 0 || (!m_cancelled && m_next < m_entries.size()))
        return;
    m_finished = true;
    const int exported = int(std::count(m_results.cbegin(), m_results.cend(), std::optional<bool>(true)));
    const bool cancelled = m_cancelled;
    QMetaObject::invokeMethod(
        this, [this, exported, cancelled] { emit finished(exported, cancelled); }, Qt::QueuedConnection);
}

} // namespace quillo
