// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/BatchExportFile.h"
#include "history/BatchExportSettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <map>
#include <optional>

namespace quillo {

// One batch export in flight. Items are written on a private pool, one per core and at most four (each holds
// a decoded image), each to an unnamed file in the folder; the main thread names the finished files in list
// order, so they are named exactly as a one-at-a-time export would name them, and a kill at any point leaves
// no empty or partial file under a real name. Progress counts items settled in list order. cancel() starts
// no further item; those in flight finish and their files are kept. A full disk (no space, a quota, a size
// limit) stops the run the same way: every later item would only be decoded and encoded to fail alike.
// Main thread.
class BatchExportRun : public QObject
{
    Q_OBJECT

public:
    // What an item contributes: its file and the extension of the copy.
    struct Entry
    {
        bool isVideo = false;
        QString source;
        QString baseName;  // already cleaned
        QString extension; // without the dot
        double scale = 1;
    };

    static constexpr int maxParallel = 4;
    // Items finished but waiting for an earlier one to be named, at most: each holds an open file.
    static constexpr int maxWaiting = 32;
    // min(cores, maxParallel)
    static int defaultParallel();

    // settings: taken as they are now; later changes to the sheet do not reach this export. parallel: items
    // written at once (at least 1).
    BatchExportRun(QList<Entry> entries, QString folder, const BatchExportSettings &settings, int parallel,
                   QObject *parent = nullptr);
    ~BatchExportRun() override;

    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    qsizetype total() const { return m_entries.size(); }

signals:
    // Items settled from the start of the list, written or not.
    void progressed(int done);
    // Once, after the last item settled (or, cancelled, after the items in flight did); queued. failure: why
    // the first item that was not exported failed, empty when none did.
    void finished(int exported, bool cancelled, const QString &failure);

private:
    void startMore();
    void settle(qsizetype index, Result<BatchExportFile> written);
    void finishIfDone();

    QList<Entry> m_entries;
    QString m_folder;
    BatchExportSettings m_settings;
    QThreadPool m_pool;
    // Finished items not yet named, by index.
    std::map<qsizetype, Result<BatchExportFile>> m_waiting;
    int m_exported = 0;
    QString m_failure;
    qsizetype m_next = 0;
    int m_done = 0;
    int m_inFlight = 0;
    int m_parallel;
    bool m_cancelled = false;
    bool m_diskFull = false;
    bool m_finished = false;
};

} // namespace quillo
