// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/HistoryService.h"
#include "core/UnavailableNotice.h"
#include "history/HistoryItem.h"
#include "history/HistoryTextIndex.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class CaptureResult;
class GreyRows;
class HistoryFiles;
class HistoryIndexer;
class Preferences;
class Scheduler;
class SerialWorker;
class TextService;

// The capture history: one folder per kept capture under the root (HistoryFiles has the rules), and the
// list of their records in memory, newest first.
//
// The list changes at once, on the main thread, and itemsChanged says so (only on a real change). The file
// work of every change runs afterwards, in the order asked, on one serial worker, so the interface never
// waits for an encode; reads (images, the file standing for an item) run on that worker too and so see
// every write asked for before them. Loading the records at start is the worker's first job: until
// loaded() the list holds only what this run added. Quitting, and destruction, wait for the changes asked
// for, never for housekeeping (leftovers of an interrupted run, stale pins, deleted folders' contents).
// Failures are logged and never reported: the history stays in the best state the remaining steps give.
// Main thread only.
class HistoryStore final : public HistoryService
{
    Q_OBJECT

public:
    struct Dependencies
    {
        Preferences &prefs;
        QString root; // the history root folder; defaultRoot() in the application
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // Runs the backlog of text indexing backlogDelayMs after start; null: only new captures and edits
        // are indexed.
        Scheduler *scheduler = nullptr;
        // The text service that reads the images; empty or null: nothing is indexed.
        std::function<TextService *()> text = {};
        // How long readings still wait after a capture's work has ended (timed by the scheduler): a tall
        // capture's card keeps its pictures for seconds after it, and a next capture often follows.
        qint64 quietAfterCaptureMs = 10000;
        // The longest kept captures (cards on screen) hold readings back: a burst of captures is over by
        // then.
        qint64 keptHoldLimitMs = 60000;
    };

    static constexpr qint64 backlogDelayMs = 20000;
    // Seconds a record may be dated ahead of this clock and still load (another machine's clock, a zone).
    static constexpr double futureTolerance = 24 * 3600;

    // $XDG_DATA_HOME/Quillo/History
    static QString defaultRoot();

    explicit HistoryStore(Dependencies dependencies, QObject *parent = nullptr);
    ~HistoryStore() override;

    bool isAvailable() const override { return true; }
    // Prunes, queues the text indexing, then opens the window (a notice while there is none).
    void showHistory() override;
    bool canShowHistory() const override { return bool(m_openWindow); }
    // What showHistory opens; set once the neighbours the window needs exist.
    void setWindowOpener(std::function<void()> open);
    qint64 retentionInterval() const override;
    void add(std::shared_ptr<CaptureResult> result) override;
    std::optional<QUuid> addRecording(const QUrl &file, const std::optional<QImage> &thumbnail, bool isGIF,
                                      double durationSeconds) override;
    void setFileURL(const QUuid &id, const QUrl &file) override;
    void setPinned(const QUuid &id, bool pinned) override;
    QList<QUuid> pinnedItems() const override;
    void replaceImage(const QUuid &id, const QImage &image, const std::optional<QUrl> &file) override;
    void setLink(const QUuid &id, const QUrl &link) override;
    // Removes the items' folders and their records; ids not in the list change nothing.
    void deleteItems(const QSet<QUuid> &ids);
    // Deletes every unpinned item created strictly before now minus the retention interval.
    void prune();

    // Text indexing follows the indexHistoryText setting by itself: switched on, every screenshot not yet
    // indexed is queued; switched off, the queue empties and every item that had text or an indexed mark
    // loses both (only those records are rewritten).
    // Queues the ids (once each) while indexing is on and the text service is available.
    void enqueueIndexing(const QList<QUuid> &ids);
    // Queues every screenshot whose text is not indexed for its current image.
    void indexAll();
    bool isIndexing() const;
    // A capture's work (a scrolling capture from its start to the end of its delivery) is in flight: the
    // indexing starts no reading until it is over and quietAfterCaptureMs has passed.
    void setCaptureInFlight(bool inFlight);
    // Captures' pictures are kept on screen (Quick Access cards): readings wait too, for at most
    // keptHoldLimitMs, then the quiet time.
    void setCapturesKept(bool kept);
    // A reading is due but waits for the captures.
    bool isIndexingHeld() const;
    // The folded name, application and text of every item, for the search.
    const HistoryTextIndex &textIndex() const { return m_index; }

    const QList<HistoryItem> &items() const { return m_items; }
    std::optional<HistoryItem> item(const QUuid &id) const;
    bool isLoaded() const { return m_loaded; }
    // Bumped by every replacement of the item's image in this run: what a cached picture of it is keyed by.
    int imageRevision(const QUuid &id) const { return m_imageRevisions.value(id); }
    // Folders whose record did not load at start; they are never touched.
    const QStringList &keptAside() const { return m_keptAside; }

    // Answered on the main thread through the future; each waits for the writes asked for before it.
    QFuture<Result<QImage>> loadImage(const QUuid &id) const;
    QFuture<Result<QImage>> loadThumbnail(const QUuid &id) const;
    // The image as text indexing reads it: its grey rows, decoded a few at a time as they are read, so that
    // a tall capture's pixels never wait whole for the reading.
    QFuture<Result<std::shared_ptr<GreyRows>>> rowsToRead(const QUuid &id) const;
    QFuture<QUrl> fileURL(const HistoryItem &item) const;
    // The same without waiting for pending writes (a drag must answer at once): the file a just-added
    // item will have.
    QUrl currentFileURL(const HistoryItem &item) const;
    // Where a screenshot item's image.png is (whether or not it exists yet).
    QString imagePath(const QUuid &id) const;
    // A capture for the editor rebuilt from a screenshot item: a new id, the item's creation time, its
    // image and original (the image again when there is none), file and history id. Null when image.png
    // does not decode.
    QFuture<std::shared_ptr<CaptureResult>> capture(const HistoryItem &item) const;

    // Waits until every file change asked for so far is on disk, housekeeping included.
    void flush();
    // Waits for the changes asked for; housekeeping still queued, or asked for later, is left for the next
    // run.
    void finishWrites();

signals:
    void itemsChanged();
    // isIndexing() changed.
    void indexingChanged();
    void loaded();

private:
    void finishLoading(QList<HistoryItem> loadedItems, QStringList keptAside, HistoryTextIndex loadedIndex);
    HistoryItem *find(const QUuid &id);
    void changeItem(const QUuid &id, const std::function<void(HistoryItem &)> &change);
    void writeRecordLater(const HistoryItem &item);
    void setBytes(const QUuid &id, qint64 bytes);
    template <typename T, typename Work> QFuture<T> readLater(Work work) const;
    void indexingSettingChanged();
    void storeText(const QUuid &id, std::optional<QString> text);
    void runBacklog();

    Dependencies m_deps;
    QList<HistoryItem> m_items;
    QStringList m_keptAside;
    // Set when the process quits: a load still reading stops.
    std::atomic<bool> m_quitting{false};
    QHash<QUuid, int> m_imageRevisions;
    bool m_loaded = false;
    bool m_backlogDue = false; // the backlog's time came before the records were read
    HistoryTextIndex m_index;
    // Used on the worker's thread only; the worker is declared after it, so it has stopped before the
    // files go.
    std::unique_ptr<HistoryFiles> m_files;
    std::unique_ptr<SerialWorker> m_worker;
    std::unique_ptr<HistoryIndexer> m_indexer;
    UnavailableNotice m_windowNotice{"the history window"};
    std::function<void()> m_openWindow;
};

} // namespace quillo
