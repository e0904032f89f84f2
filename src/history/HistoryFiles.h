// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AtomicFile.h"
#include "core/Error.h"
#include "history/HistoryItem.h"
#include "imaging/PngEncoder.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <optional>

namespace quillo {

// The item folders under the history root, as the store's serial worker reads and writes them; one thread
// at a time (the worker's), never the interface thread.
//
// Paths come only from the root, an item's id in canonical form and fixed file names, never from record
// text. Folders are made 0700 and files 0600; meta.json is replaced atomically, so a crash or a full disk
// leaves the previous record whole. A new item is built in a hidden staging folder and renamed into place
// whole, and a removed one is first renamed to a hidden trash name, so that a process killed at any point
// leaves either a whole item or a hidden folder the next load removes. Records are read only from regular
// files, never through a link, never blocking, and never past a bounded size. A folder whose record did not
// load is kept aside: nothing here ever writes into it or removes it. Removing an item's folder never
// follows a symbolic link. Failures are logged once (with the product name) and leave the best state the
// remaining steps give.
class HistoryFiles
{
public:
    static constexpr QStringView metaFile = u"meta.json";
    static constexpr QStringView imageFile = u"image.png";
    static constexpr QStringView originalFile = u"original.png";
    static constexpr QStringView thumbnailFile = u"thumb.jpg";

    explicit HistoryFiles(QString root);

    const QString &root() const { return m_root; }
    QString folder(const QUuid &id) const;
    QString path(const QUuid &id, QStringView fileName) const;

    // A record larger than this is not one of ours (recognised text included).
    static constexpr qint64 maxRecordBytes = 16 * 1024 * 1024;

    struct Loaded
    {
        QList<HistoryItem> items; // newest first; equal times in listing order
        QStringList keptAside;    // folders whose record did not load
        // Entries under the root left by an interrupted run: staging and trash folders, and item folders
        // that hold only our temporary files. Nothing of them was ever a whole item.
        QStringList leftovers;
        // Items whose record still carries a previous run's pin; the mark is already cleared in items.
        QList<HistoryItem> stalePins;
        bool complete = true;
    };
    // Reads every record under the root (making the root when it is missing). Pins do not outlive the
    // process that made them: the loaded items are unpinned, and the records to rewrite are listed. A record
    // dated after latestCreatedAt (seconds since the reference date) is kept aside: it would sit above every
    // capture and never be pruned. stop, when it turns true, ends the reading early (the process is
    // quitting): what was read so far is answered, marked incomplete.
    Loaded load(double latestCreatedAt, const std::atomic<bool> &stop);
    // Rewrites a record loaded with a stale pin, unless this run has written that record since.
    void clearStalePin(const HistoryItem &item);

    // A screenshot's folder: image.png, original.png when there is a separate original, thumb.jpg, then the
    // record with the size of image.png, which is answered.
    // originalPng: the original already as its PNG file (a tall capture's), written as it is.
    qint64 writeCapture(HistoryItem item, const QImage &image, const std::optional<QImage> &original,
                        const std::optional<QByteArray> &originalPng = std::nullopt);
    // A recording's folder: a copy of source as "video.<extension>", thumb.jpg when there is a thumbnail,
    // then the record with the size of the copy, which is answered.
    qint64 writeRecording(HistoryItem item, const QString &source, const std::optional<QImage> &thumbnail);
    // After an edit: original.png keeps the image from before the first edit, then image.png and thumb.jpg
    // show the new one.
    void replaceImage(const QUuid &id, const QImage &image, double scale);
    // meta.json, with the size measured when the item was added.
    Result<void> writeRecord(HistoryItem item);
    // Takes the item's folder out of the history at once by renaming it to a hidden trash name under the
    // root, answered for removeEntry to delete later; none when there was nothing to take.
    std::optional<QString> moveToTrash(const QUuid &id);
    // Deletes an entry directly under the root (a trash or leftover name), never following a link.
    void removeEntry(const QString &name) const;

    // An image file of the item (image.png, original.png, thumb.jpg), decoded under the allocation limit.
    Result<QImage> loadImage(const QUuid &id, QStringView fileName) const;
    // The file that stands for an item: its saved file while that exists, else a recording's copy, else
    // image.png (whether or not it exists).
    QUrl fileFor(const HistoryItem &item) const;

    // "video." and the delivered file's extension, reduced to letters and digits ("bin" when none is left).
    static QString videoFileName(const QString &source);

private:
    static bool isLeftoverName(QStringView entry);
    bool mayWrite(const QUuid &id) const;
    // A fresh, empty staging folder for the item; none (logged) when it cannot be made.
    std::optional<QString> makeStaging(const QUuid &id);
    // Writes the record (with the size of mainFile) into the staging folder and publishes it; answers the
    // size, 0 when the item could not be put in place.
    qint64 finishStaging(HistoryItem item, const QString &staging, const QString &mainFile);
    // Renames the finished staging folder into the item's place; on failure the staging folder goes.
    bool publish(const QUuid &id, const QString &staging);
    Result<void> writeRecordIn(const QString &itemFolder, HistoryItem item);
    bool holdsOnlyTemporaries(const QString &entry) const;
    Result<void> writeFile(const QString &path, const QByteArray &bytes);
    Result<void> writeFile(const QString &path, const std::function<bool(const AtomicFile::Sink &)> &produce);
    // rowsEncoded, when given, is called as the encoder's threads finish rows.
    Result<void> writePng(const QString &path, const QImage &image, double scale,
                          const PngEncoder::RowsEncoded &rowsEncoded = {});
    // thumb.jpg's bytes: PNG data of the thumbnail; none when there is none or it cannot be encoded.
    static std::optional<QByteArray> thumbnailPng(const std::optional<QImage> &thumbnail);
    void writeThumbnail(const QString &itemFolder, const std::optional<QByteArray> &png);
    bool makeRoot();

    QString m_root;
    QSet<QString> m_keptAside;
    // Sizes measured when items were added: later rewrites of a record carry them whatever the copy they
    // were given held.
    QHash<QUuid, qint64> m_bytes;
    // Records written by this run: a stale pin's rewrite must not undo them.
    QSet<QUuid> m_written;
};

} // namespace quillo
