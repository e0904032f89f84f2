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

#include <functional>
#include <optional>

namespace quillo {

// The item folders under the history root, as the store's serial worker reads and writes them; one thread
// at a time (the worker's), never the interface thread.
//
// Paths come only from the root, an item's id in canonical form and fixed file names, never from record
// text. Folders are made 0700 and files 0600; meta.json is replaced atomically, so a crash or a full disk
// leaves the previous record whole. A folder whose record did not load is kept aside: nothing here ever
// writes into it or removes it. Removing an item's folder never follows a symbolic link. Failures are
// logged once (with the product name) and leave the best state the remaining steps give.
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

    struct Loaded
    {
        QList<HistoryItem> items; // newest first; equal times in listing order
        QStringList keptAside;    // folders whose record did not load
    };
    // Reads every record under the root (making the root when it is missing), clears the pinned marks a
    // previous run left and rewrites those records.
    Loaded load();

    // A screenshot's folder: image.png, original.png when there is a separate original, thumb.jpg, then the
    // record with the size of image.png, which is answered.
    qint64 writeCapture(HistoryItem item, const QImage &image, const std::optional<QImage> &original);
    // A recording's folder: a copy of source as "video.<extension>", thumb.jpg when there is a thumbnail,
    // then the record with the size of the copy, which is answered.
    qint64 writeRecording(HistoryItem item, const QString &source, const std::optional<QImage> &thumbnail);
    // After an edit: original.png keeps the image from before the first edit, then image.png and thumb.jpg
    // show the new one.
    void replaceImage(const QUuid &id, const QImage &image, double scale);
    // meta.json, with the size measured when the item was added.
    Result<void> writeRecord(HistoryItem item);
    void remove(const QUuid &id);

    // An image file of the item (image.png, original.png, thumb.jpg), decoded under the allocation limit.
    Result<QImage> loadImage(const QUuid &id, QStringView fileName) const;
    // The file that stands for an item: its saved file while that exists, else a recording's copy, else
    // image.png (whether or not it exists).
    QUrl fileFor(const HistoryItem &item) const;

    // "video." and the delivered file's extension, reduced to letters and digits ("bin" when none is left).
    static QString videoFileName(const QString &source);

private:
    bool mayWrite(const QUuid &id) const;
    Result<void> makeFolder(const QUuid &id);
    Result<void> writeFile(const QString &path, const QByteArray &bytes);
    Result<void> writeFile(const QString &path, const std::function<bool(const AtomicFile::Sink &)> &produce);
    // rowsEncoded, when given, is called as the encoder's threads finish rows.
    Result<void> writePng(const QString &path, const QImage &image, double scale,
                          const PngEncoder::RowsEncoded &rowsEncoded = {});
    // thumb.jpg's bytes: PNG data of the thumbnail; none when there is none or it cannot be encoded.
    static std::optional<QByteArray> thumbnailPng(const std::optional<QImage> &thumbnail);
    void writeThumbnail(const QUuid &id, const std::optional<QByteArray> &png);
    bool makeRoot();

    QString m_root;
    QSet<QString> m_keptAside;
    // Sizes measured when items were added: later rewrites of a record carry them whatever the copy they
    // were given held.
    QHash<QUuid, qint64> m_bytes;
};

} // namespace quillo
