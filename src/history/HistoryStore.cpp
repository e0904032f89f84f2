// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryStore.h"

#include "capture/ExportFileNaming.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/EnumLabels.h"
#include "core/HistoryPreferences.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "history/HistoryFiles.h"
#include "history/HistoryIndexer.h"
#include "history/HistoryRetention.h"
#include "history/SerialWorker.h"
#include "imaging/PngGreyRows.h"
#include "ui/Scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QPromise>
#include <QStandardPaths>

#include <algorithm>

namespace quillo {

namespace {

// Records hold only absolute local file URLs: anything else would make the record unreadable next time.
bool isFileUrl(const QUrl &url)
{
    return url.isValid() && url.isLocalFile() && url.host().isEmpty() &&
           QDir::isAbsolutePath(url.toLocalFile());
}

} // namespace

QString HistoryStore::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quillo/History");
}

HistoryStore::HistoryStore(Dependencies dependencies, QObject *parent)
    : HistoryService(parent), m_deps(std::move(dependencies)),
      m_files(std::make_unique<HistoryFiles>(m_deps.root)), m_worker(std::make_unique<SerialWorker>())
{
    // The answers of the worker are queued to this object: the destructor lets the worker finish first, and
    // an answer still queued then goes with the object.
    HistoryStore *self = this;
    HistoryFiles *files = m_files.get();
    SerialWorker *worker = m_worker.get();
    // A clock a little behind another machine's is no reason to distrust a record; a day is.
    const double latest = HistoryItem::secondsSinceReference(m_deps.now()) + futureTolerance;
    const std::atomic<bool> *quitting = &m_quitting;
    m_worker->post([self, files, worker, latest, quitting] {
        HistoryFiles::Loaded loaded = files->load(latest, *quitting);
        // Quitting: nobody will see the items, and the next start reads them all again.
        if (!loaded.complete)
            return;
        // What an interrupted run left, and the pins it left on records, are tidied only while nothing
        // else waits, and never hold up quitting: the next load finds them again.
        for (const QString &leftover : std::as_const(loaded.leftovers))
            worker->postIdle([files, leftover] { files->removeEntry(leftover); });
        for (const HistoryItem &item : std::as_const(loaded.stalePins))
            worker->postIdle([files, item] { files->clearStalePin(item); });
        // Folding every record's text is the index's bulk work: done here, not on the interface thread.
        auto index = std::make_shared<HistoryTextIndex>();
        for (const HistoryItem &item : std::as_const(loaded.items))
            index->put(item);
        index->squeeze();
        QMetaObject::invokeMethod(
            self,
            [self, loaded = std::move(loaded), index]() mutable {
                self->finishLoading(std::move(loaded.items), std::move(loaded.keptAside), std::move(*index));
            },
            Qt::QueuedConnection);
    });
    // Before the rest of the application goes: every change asked for is on disk when the process ends.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &HistoryStore::finishWrites);

    HistoryPreferences &history = m_deps.prefs.history();
    m_indexer = std::make_unique<HistoryIndexer>(
        HistoryIndexer::Hooks{
            .enabled = [&history] { return history.indexHistoryText(); },
            .text = m_deps.text,
            .item = [this](const QUuid &id) { return item(id); },
            .loadRows = [this](const QUuid &id) { return rowsToRead(id); },
            .store = [this](const QUuid &id,
                            std::optional<QString> text) { storeText(id, std::move(text)); }},
        m_deps.scheduler, m_deps.quietAfterCaptureMs, m_deps.keptHoldLimitMs);
    connect(&history, &HistoryPreferences::indexHistoryTextChanged, this,
            &HistoryStore::indexingSettingChanged);
    connect(m_indexer.get(), &HistoryIndexer::started, this, &HistoryStore::indexingChanged);
    connect(m_indexer.get(), &HistoryIndexer::finished, this, &HistoryStore::indexingChanged);
    if (m_deps.scheduler)
        m_deps.scheduler->schedule(backlogDelayMs, this, [this] { runBacklog(); });
}

HistoryStore::~HistoryStore()
{
    m_indexer.reset();
    finishWrites();
    m_worker.reset();
}

void HistoryStore::finishLoading(QList<HistoryItem> loadedItems, QStringList keptAside,
                                 HistoryTextIndex loadedIndex)
{
    m_keptAside = std::move(keptAside);
    // Items this run added while the records were read are newer than all of them.
    const bool changed = !loadedItems.isEmpty();
    QSet<QUuid> added;
    for (const HistoryItem &item : std::as_const(m_items))
        added.insert(item.id);
    m_items.reserve(m_items.size() + loadedItems.size());
    for (HistoryItem &item : loadedItems) {
        if (!added.contains(item.id))
            m_items.append(std::move(item));
    }
    // What this run added wins over a record of the same id.
    for (const HistoryItem &item : std::as_const(m_items)) {
        if (added.contains(item.id))
            loadedIndex.put(item);
    }
    m_index.take(std::move(loadedIndex));
    m_loaded = true;
    if (changed)
        emit itemsChanged();
    emit loaded();
    prune();
    if (m_backlogDue)
        indexAll();
}

void HistoryStore::showHistory()
{
    prune();
    indexAll();
    if (m_openWindow)
        m_openWindow();
    else
        m_windowNotice.note();
}

void HistoryStore::setWindowOpener(std::function<void()> open)
{
    const bool had = canShowHistory();
    m_openWindow = std::move(open);
    if (had != canShowHistory())
        emit availabilityChanged();
}

qint64 HistoryStore::retentionInterval() const
{
    return HistoryRetention::intervalSeconds(m_deps.prefs.history().historyRetention());
}

HistoryItem *HistoryStore::find(const QUuid &id)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&id](const HistoryItem &item) { return item.id == id; });
    return found == m_items.end() ? nullptr : &*found;
}

std::optional<HistoryItem> HistoryStore::item(const QUuid &id) const
{
    for (const HistoryItem &item : m_items) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

void HistoryStore::writeRecordLater(const HistoryItem &item)
{
    HistoryFiles *files = m_files.get();
    m_worker->post([files, item] { (void)files->writeRecord(item); });
}

void HistoryStore::changeItem(const QUuid &id, const std::function<void(HistoryItem &)> &change)
{
    HistoryItem *item = find(id);
    if (!item)
        return;
    HistoryItem changed = *item;
    change(changed);
    if (changed == *item)
        return;
    *item = changed;
    m_index.put(changed);
    emit itemsChanged();
    writeRecordLater(changed);
}

void HistoryStore::setBytes(const QUuid &id, qint64 bytes)
{
    HistoryItem *item = find(id);
    if (!item || item->bytes == bytes)
        return;
    item->bytes = bytes;
    emit itemsChanged();
}

void HistoryStore::add(std::shared_ptr<CaptureResult> result)
{
    if (!result || retentionInterval() <= 0)
        return;
    if (find(result->id())) {
        qCWarning(lcHistory) << "Quillo: history already holds the capture" << result->id();
        return;
    }
    const QImage image = result->image();
    // A packed original is written from its file's bytes, never decoded here.
    const std::optional<QByteArray> originalPng = result->packedOriginal();
    std::optional<QImage> original = originalPng ? std::nullopt : result->original();
    // Only an original with pixels of its own is kept apart; the pipeline hands the same image when it
    // changed nothing.
    if (original && (original->isNull() || original->cacheKey() == image.cacheKey()))
        original.reset();

    const CapturePreferences &capture = m_deps.prefs.capture();
    HistoryItem item;
    item.id = result->id();
    item.createdAt = HistoryItem::secondsSinceReference(result->createdAt());
    item.scale = result->scale();
    item.appName = result->appName();
    if (const std::optional<QUrl> file = result->fileURL(); file && isFileUrl(*file))
        item.fileURL = file;
    item.name = item.fileURL ? item.fileURL->fileName()
                             : makeFileName(capture, result->createdAt(), item.appName, false,
                                            fileExtension(capture.fileFormat()));
    item.kind = CaptureResult::label(result->kind());
    item.pixelWidth = image.width();
    item.pixelHeight = image.height();
    item.format = enumLabel(capture.fileFormat());
    m_items.prepend(item);
    m_index.put(item);
    emit itemsChanged();

    HistoryStore *self = this;
    HistoryFiles *files = m_files.get();
    m_worker->post([self, files, item, image, original, originalPng] {
        const qint64 bytes = files->writeCapture(item, image, original, originalPng);
        QMetaObject::invokeMethod(
            self, [self, id = item.id, bytes] { self->setBytes(id, bytes); }, Qt::QueuedConnection);
    });
    enqueueIndexing({item.id});
}

std::optional<QUuid> HistoryStore::addRecording(const QUrl &file, const std::optional<QImage> &thumbnail,
                                                bool isGIF, double durationSeconds)
{
    if (retentionInterval() <= 0)
        return std::nullopt;
    if (!isFileUrl(file)) {
        qCWarning(lcHistory) << "Quillo: history takes recordings from local files only, not" << file;
        return std::nullopt;
    }
    HistoryItem item;
    item.id = QUuid::createUuid();
    item.createdAt = HistoryItem::secondsSinceReference(m_deps.now());
    item.name = file.fileName();
    item.kind = isGIF ? QStringLiteral("gif") : QStringLiteral("video");
    if (thumbnail && !thumbnail->isNull()) {
        item.pixelWidth = thumbnail->width();
        item.pixelHeight = thumbnail->height();
    }
    item.scale = 2;
    item.format = isGIF ? QStringLiteral("GIF") : QStringLiteral("MP4");
    item.fileURL = file;
    item.isVideo = true;
    item.duration = durationSeconds;
    m_items.prepend(item);
    m_index.put(item);
    emit itemsChanged();

    HistoryStore *self = this;
    HistoryFiles *files = m_files.get();
    m_worker->post([self, files, item, source = file.toLocalFile(), thumbnail] {
        const qint64 bytes = files->writeRecording(item, source, thumbnail);
        QMetaObject::invokeMethod(
            self, [self, id = item.id, bytes] { self->setBytes(id, bytes); }, Qt::QueuedConnection);
    });
    return item.id;
}

void HistoryStore::replaceImage(const QUuid &id, const QImage &image, const std::optional<QUrl> &file)
{
    HistoryItem *found = find(id);
    if (!found || image.isNull())
        return;
    HistoryFiles *files = m_files.get();
    m_worker->post([files, id, image, scale = found->scale] { files->replaceImage(id, image, scale); });
    ++m_imageRevisions[id];
    changeItem(id, [&](HistoryItem &item) {
        item.annotated = true;
        item.pixelWidth = image.width();
        item.pixelHeight = image.height();
        item.textIndexed = false;
        if (file && isFileUrl(*file)) {
            item.fileURL = file;
            item.name = file->fileName();
        }
    });
    enqueueIndexing({id});
}

void HistoryStore::setFileURL(const QUuid &id, const QUrl &file)
{
    if (!isFileUrl(file))
        return;
    changeItem(id, [&](HistoryItem &item) {
        item.fileURL = file;
        item.name = file.fileName();
    });
}

void HistoryStore::setPinned(const QUuid &id, bool pinned)
{
    changeItem(id, [pinned](HistoryItem &item) { item.pinned = pinned; });
}

void HistoryStore::setLink(const QUuid &id, const QUrl &link)
{
    if (!link.isValid() || link.scheme().isEmpty())
        return;
    changeItem(id, [&](HistoryItem &item) { item.link = link; });
}

QList<QUuid> HistoryStore::pinnedItems() const
{
    QList<QUuid> pinned;
    for (const HistoryItem &item : m_items) {
        if (item.pinned)
            pinned << item.id;
    }
    return pinned;
}

void HistoryStore::deleteItems(const QSet<QUuid> &ids)
{
    HistoryFiles *files = m_files.get();
    bool any = false;
    for (const HistoryItem &item : std::as_const(m_items)) {
        if (!ids.contains(item.id))
            continue;
        any = true;
        // Out of the history at once; the folder's contents go while nothing else waits.
        m_worker->post([files, worker = m_worker.get(), id = item.id] {
            if (const std::optional<QString> trash = files->moveToTrash(id))
                worker->postIdle([files, name = *trash] { files->removeEntry(name); });
        });
    }
    if (!any)
        return;
    m_items.removeIf([&ids](const HistoryItem &item) { return ids.contains(item.id); });
    for (const QUuid &id : ids)
        m_index.remove(id);
    emit itemsChanged();
}

void HistoryStore::prune()
{
    const qint64 interval = retentionInterval();
    const double cutoff = HistoryItem::secondsSinceReference(m_deps.now()) - double(interval);
    QSet<QUuid> old;
    for (const HistoryItem &item : std::as_const(m_items)) {
        // History off removes every unpinned item, also one dated ahead of a clock that was set back.
        if (!item.pinned && (interval == 0 || item.createdAt < cutoff))
            old.insert(item.id);
    }
    deleteItems(old);
}

template <typename T, typename Work> QFuture<T> HistoryStore::readLater(Work work) const
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    const HistoryFiles *files = m_files.get();
    // Dropped at quit when it has not started: the promise then ends cancelled, and nobody waits for it.
    m_worker->postRead([promise, files, work = std::move(work)] {
        promise->addResult(work(*files));
        promise->finish();
    });
    return future;
}

QFuture<Result<QImage>> HistoryStore::loadImage(const QUuid &id) const
{
    return readLater<Result<QImage>>(
        [id](const HistoryFiles &files) { return files.loadImage(id, HistoryFiles::imageFile); });
}

QFuture<Result<std::shared_ptr<GreyRows>>> HistoryStore::rowsToRead(const QUuid &id) const
{
    // Opened on the worker, after the writes before it; the open file is read as it was then, even when
    // an edit replaces it meanwhile (the edit queues the item again).
    return readLater<Result<std::shared_ptr<GreyRows>>>([id](const HistoryFiles &files) {
        return PngGreyRows::open(files.path(id, HistoryFiles::imageFile));
    });
}

QFuture<Result<QImage>> HistoryStore::loadThumbnail(const QUuid &id) const
{
    return readLater<Result<QImage>>(
        [id](const HistoryFiles &files) { return files.loadImage(id, HistoryFiles::thumbnailFile); });
}

QFuture<QUrl> HistoryStore::fileURL(const HistoryItem &item) const
{
    return readLater<QUrl>([item](const HistoryFiles &files) { return files.fileFor(item); });
}

QUrl HistoryStore::currentFileURL(const HistoryItem &item) const
{
    // Its own HistoryFiles: fileFor only reads the root and the file system, never the worker's state.
    return HistoryFiles(m_deps.root).fileFor(item);
}

QString HistoryStore::imagePath(const QUuid &id) const
{
    return HistoryFiles(m_deps.root).path(id, HistoryFiles::imageFile);
}

QFuture<std::shared_ptr<CaptureResult>> HistoryStore::capture(const HistoryItem &item) const
{
    return readLater<std::shared_ptr<CaptureResult>>(
        [item](const HistoryFiles &files) -> std::shared_ptr<CaptureResult> {
            const Result<QImage> image = files.loadImage(item.id, HistoryFiles::imageFile);
            if (!image)
                return nullptr;
            const Result<QImage> original = files.loadImage(item.id, HistoryFiles::originalFile);
            CaptureResult::Fields fields;
            fields.appName = item.appName;
            fields.fileURL = item.fileURL;
            fields.original = original ? *original : *image;
            fields.historyID = item.id;
            // The item's own time, so that the editor's save names the file as the capture was named.
            fields.createdAt = item.createdDate();
            const CaptureResult::Kind kind =
                CaptureResult::kindFromLabel(item.kind).value_or(CaptureResult::Kind::area);
            return CaptureResult::create(*image, item.scale, kind, fields);
        });
}

void HistoryStore::enqueueIndexing(const QList<QUuid> &ids)
{
    m_indexer->enqueue(ids);
}

void HistoryStore::indexAll()
{
    QList<QUuid> ids;
    for (const HistoryItem &item : std::as_const(m_items)) {
        if (!item.isVideo && item.textIndexed != true)
            ids << item.id;
    }
    enqueueIndexing(ids);
}

bool HistoryStore::isIndexing() const
{
    return m_indexer->isIndexing();
}

void HistoryStore::setCaptureInFlight(bool inFlight)
{
    m_indexer->setCaptureInFlight(inFlight);
}

void HistoryStore::setCapturesKept(bool kept)
{
    m_indexer->setCapturesKept(kept);
}

bool HistoryStore::isIndexingHeld() const
{
    return m_indexer->isWaitingForCaptures();
}

void HistoryStore::runBacklog()
{
    if (m_loaded)
        indexAll();
    else
        m_backlogDue = true;
}

void HistoryStore::indexingSettingChanged()
{
    if (m_deps.prefs.history().indexHistoryText()) {
        indexAll();
        return;
    }
    m_indexer->clearQueue();
    QList<QUuid> marked;
    for (const HistoryItem &item : std::as_const(m_items)) {
        if (item.text || item.textIndexed)
            marked << item.id;
    }
    for (const QUuid &id : std::as_const(marked)) {
        changeItem(id, [](HistoryItem &item) {
            item.text.reset();
            item.textIndexed.reset();
        });
    }
}

void HistoryStore::storeText(const QUuid &id, std::optional<QString> text)
{
    changeItem(id, [&text](HistoryItem &item) {
        item.text = std::move(text);
        item.textIndexed = true;
    });
}

void HistoryStore::flush()
{
    m_worker->flush();
}

void HistoryStore::finishWrites()
{
    m_quitting = true;
    m_worker->dropIdle();
    m_worker->flush();
}

} // namespace quillo
