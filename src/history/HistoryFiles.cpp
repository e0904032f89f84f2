// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryFiles.h"

#include "core/AtomicFile.h"
#include "core/Logging.h"
#include "core/NoFollowRemoval.h"
#include "core/RegularFile.h"
#include "core/UniqueFd.h"
#include "history/HistoryRecordCodec.h"
#include "history/HistoryThumbnail.h"
#include "history/HistoryThumbnailBuilder.h"
#include "imaging/ImageOps.h"
#include "imaging/PngEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace quillo {

namespace {

void logFailure(const char *what, const QString &where, const Error &error)
{
    qCWarning(lcHistory).noquote() << QStringLiteral("Quillo: history could not %1 %2: %3")
                                          .arg(QString::fromLatin1(what), where, error.detail);
}

Error errnoError(const QString &path)
{
    const int code = errno;
    return Error::untranslated(Error::kindOfErrno(code),
                               QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(::strerror(code))));
}

// A real folder, not a link to one.
bool isRealFolder(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

constexpr QStringView stagingPrefix = u".staging-";
constexpr QStringView trashPrefix = u".trash-";

} // namespace

HistoryFiles::HistoryFiles(QString root) : m_root(QDir::cleanPath(std::move(root))) {}

QString HistoryFiles::folder(const QUuid &id) const
{
    return m_root + u'/' + HistoryRecordCodec::canonicalUuid(id);
}

QString HistoryFiles::path(const QUuid &id, QStringView fileName) const
{
    return folder(id) + u'/' + fileName.toString();
}

bool HistoryFiles::makeRoot()
{
    // The root may be a link the user made (to another disk); item folders inside it may not.
    if (QFileInfo(m_root).isDir())
        return true;
    // Each missing folder on the way is made private; existing ones are left as they are.
    QString made;
    for (const QString &part : m_root.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST) {
            logFailure("make the folder", made, errnoError(made));
            return false;
        }
    }
    return QFileInfo(m_root).isDir();
}

bool HistoryFiles::isLeftoverName(QStringView entry)
{
    return entry.startsWith(stagingPrefix) || entry.startsWith(trashPrefix);
}

bool HistoryFiles::holdsOnlyTemporaries(const QString &entry) const
{
    const QStringList inside =
        QDir(m_root + u'/' + entry)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    return std::all_of(inside.cbegin(), inside.cend(), [](const QString &name) {
        return name.startsWith(QStringLiteral(".quillo-")) && name.endsWith(QStringLiteral(".tmp"));
    });
}

HistoryFiles::Loaded HistoryFiles::load(double latestCreatedAt, const std::atomic<bool> &stop)
{
    Loaded loaded;
    if (!makeRoot())
        return loaded;
    // Unsorted is the file system's listing order: items created at the same moment keep it.
    const QStringList entries = QDir(m_root).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Unsorted);
    for (const QString &entry : entries) {
        if (stop.load(std::memory_order_relaxed)) {
            loaded.complete = false;
            return loaded;
        }
        if (isLeftoverName(entry)) {
            loaded.leftovers << entry;
            continue;
        }
        const std::optional<QUuid> folderId = HistoryRecordCodec::parseUuid(entry);
        if (!folderId || HistoryRecordCodec::canonicalUuid(*folderId) != entry)
            continue;
        const QString metaPath = m_root + u'/' + entry + u'/' + metaFile.toString();
        Result<QByteArray> bytes = RegularFile::read(metaPath, maxRecordBytes, RegularFile::Links::refuse);
        // An earlier version wrote into the final folder: a write killed before its record left only
        // temporaries, which were never an item.
        if (!bytes && bytes.error().kind == Error::Kind::notFound && holdsOnlyTemporaries(entry)) {
            loaded.leftovers << entry;
            continue;
        }
        Result<HistoryItem> item =
            bytes ? HistoryRecordCodec::decode(*bytes) : Result<HistoryItem>(bytes.error());
        if (item && item->id != *folderId)
            item =
                Error::untranslated(Error::Kind::unreadable, QStringLiteral("its id names another folder"));
        else if (item && item->createdAt > latestCreatedAt)
            item = Error::untranslated(Error::Kind::unreadable,
                                       QStringLiteral("it is dated %1, more than a day ahead of this clock")
                                           .arg(item->createdDate().toString(Qt::ISODate)));
        if (!item) {
            qCWarning(lcHistory).noquote()
                << QStringLiteral("Quillo: history keeps the folder %1 aside, its record does not load: %2")
                       .arg(entry, item.error().detail);
            m_keptAside.insert(entry);
            loaded.keptAside << entry;
            continue;
        }
        if (item->pinned) {
            item->pinned = false;
            loaded.stalePins << *item;
        }
        loaded.items << std::move(*item);
    }
    std::stable_sort(loaded.items.begin(), loaded.items.end(),
                     [](const HistoryItem &a, const HistoryItem &b) { return a.createdAt > b.createdAt; });
    return loaded;
}

void HistoryFiles::clearStalePin(const HistoryItem &item)
{
    if (m_written.contains(item.id) || !isRealFolder(folder(item.id)))
        return;
    (void)writeRecord(item);
}

bool HistoryFiles::mayWrite(const QUuid &id) const
{
    return !m_keptAside.contains(HistoryRecordCodec::canonicalUuid(id));
}

std::optional<QString> HistoryFiles::makeStaging(const QUuid &id)
{
    const QString staging = m_root + u'/' + stagingPrefix.toString() + HistoryRecordCodec::canonicalUuid(id);
    const auto fail = [&](const Error &error) {
        logFailure("make the folder", staging, error);
        return std::nullopt;
    };
    if (!mayWrite(id))
        return fail(
            Error::untranslated(Error::Kind::permissionDenied, folder(id) + QStringLiteral(": kept aside")));
    if (!makeRoot())
        return std::nullopt;
    removeEntry(QFileInfo(staging).fileName());
    if (::mkdir(QFile::encodeName(staging).constData(), 0700) != 0)
        return fail(errnoError(staging));
    return staging;
}

qint64 HistoryFiles::finishStaging(HistoryItem item, const QString &staging, const QString &mainFile)
{
    const QFileInfo written(mainFile);
    item.bytes = written.exists() ? written.size() : 0;
    m_bytes.insert(item.id, item.bytes);
    if (!writeRecordIn(staging, item)) {
        removeEntry(QFileInfo(staging).fileName());
        return 0;
    }
    return publish(item.id, staging) ? item.bytes : 0;
}

bool HistoryFiles::publish(const QUuid &id, const QString &staging)
{
    const QString target = folder(id);
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(target).constData()) != 0) {
        logFailure("move into place", target, errnoError(target));
        removeEntry(QFileInfo(staging).fileName());
        return false;
    }
    // The item's name in the root is part of what must survive a crash.
    if (const UniqueFd root(
            ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        root)
        ::fsync(root.get());
    return true;
}

Result<void> HistoryFiles::writeFile(const QString &path, const QByteArray &bytes)
{
    return writeFile(path, [&bytes](const AtomicFile::Sink &sink) { return sink(bytes); });
}

Result<void> HistoryFiles::writeFile(const QString &path,
                                     const std::function<bool(const AtomicFile::Sink &)> &produce)
{
    if (!isRealFolder(QFileInfo(path).absolutePath()))
        return Error::untranslated(Error::Kind::notFound, path + QStringLiteral(": no item folder"));
    Result<void> written = AtomicFile::write(path, produce);
    if (written)
        ::chmod(QFile::encodeName(path).constData(), 0600);
    return written;
}

Result<void> HistoryFiles::writePng(const QString &path, const QImage &image, double scale,
                                    const PngEncoder::RowsEncoded &rowsEncoded)
{
    if (!std::isfinite(scale) || scale <= 0)
        return Error::untranslated(Error::Kind::invalid, path + QStringLiteral(": no scale"));
    // Each finished part of the PNG goes to the file while the rest is encoded.
    return writeFile(path, [&](const AtomicFile::Sink &sink) {
        return PngEncoder::encode(image, ImageOps::dotsPerInch(scale), PngEncoder::Options(), sink,
                                  rowsEncoded);
    });
}

std::optional<QByteArray> HistoryFiles::thumbnailPng(const std::optional<QImage> &thumbnail)
{
    if (!thumbnail)
        return std::nullopt;
    // PNG data under the .jpg name: readers go by the content.
    return ImageOps::encode(*thumbnail, FileFormat::png, 1.0).toOptional();
}

void HistoryFiles::writeThumbnail(const QString &itemFolder, const std::optional<QByteArray> &png)
{
    if (!png)
        return;
    const QString thumbnailPath = itemFolder + u'/' + thumbnailFile.toString();
    if (const Result<void> written = writeFile(thumbnailPath, *png); !written)
        logFailure("write", thumbnailPath, written.error());
}

qint64 HistoryFiles::writeCapture(HistoryItem item, const QImage &image,
                                  const std::optional<QImage> &original,
                                  const std::optional<QByteArray> &originalPng)
{
    const std::optional<QString> staging = makeStaging(item.id);
    if (!staging)
        return 0;
    // The thumbnail's box average rides along with the encode, on the rows each encoding thread has just
    // read: a thread of its own took a core from the encode and read the whole image a second time.
    HistoryThumbnailBuilder thumbnail(image);
    const QString imagePath = *staging + u'/' + imageFile.toString();
    if (const Result<void> written =
            writePng(imagePath, image, item.scale,
                     [&thumbnail](int first, int end) { thumbnail.sourceRowsReady(first, end); });
        !written)
        logFailure("write", imagePath, written.error());
    writeThumbnail(*staging, thumbnailPng(thumbnail.finish()));
    const QString originalPath = *staging + u'/' + originalFile.toString();
    if (originalPng) {
        if (const Result<void> written = writeFile(originalPath, *originalPng); !written)
            logFailure("write", originalPath, written.error());
    } else if (original) {
        if (const Result<void> written = writePng(originalPath, *original, item.scale); !written)
            logFailure("write", originalPath, written.error());
    }
    return finishStaging(std::move(item), *staging, imagePath);
}

QString HistoryFiles::videoFileName(const QString &source)
{
    QString extension;
    for (const QChar c : QFileInfo(source).suffix()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            extension += c;
    }
    if (extension.isEmpty() || extension.size() > 16)
        extension = QStringLiteral("bin");
    return QStringLiteral("video.") + extension;
}

qint64 HistoryFiles::writeRecording(HistoryItem item, const QString &source,
                                    const std::optional<QImage> &thumbnail)
{
    const std::optional<QString> staging = makeStaging(item.id);
    if (!staging)
        return 0;
    const QString copy = *staging + u'/' + videoFileName(source);
    if (QFile::copy(source, copy))
        ::chmod(QFile::encodeName(copy).constData(), 0600);
    else
        qCWarning(lcHistory).noquote() << QStringLiteral("Quillo: history could not copy %1").arg(source);
    if (thumbnail)
        writeThumbnail(*staging, thumbnailPng(HistoryThumbnail::make(*thumbnail)));
    return finishStaging(std::move(item), *staging, copy);
}

void HistoryFiles::replaceImage(const QUuid &id, const QImage &image, double scale)
{
    if (!mayWrite(id) || !isRealFolder(folder(id)))
        return;
    const QString originalPath = path(id, originalFile);
    if (!QFileInfo::exists(originalPath)) {
        QFile before(path(id, imageFile));
        if (before.open(QIODevice::ReadOnly)) {
            if (const Result<void> kept = writeFile(originalPath, before.readAll()); !kept)
                logFailure("keep", originalPath, kept.error());
        }
    }
    if (const Result<void> written = writePng(path(id, imageFile), image, scale); !written)
        logFailure("write", path(id, imageFile), written.error());
    writeThumbnail(folder(id), thumbnailPng(HistoryThumbnail::make(image)));
}

Result<void> HistoryFiles::writeRecord(HistoryItem item)
{
    if (!mayWrite(item.id))
        return Error::untranslated(Error::Kind::permissionDenied,
                                   folder(item.id) + QStringLiteral(": kept aside"));
    m_written.insert(item.id);
    return writeRecordIn(folder(item.id), std::move(item));
}

Result<void> HistoryFiles::writeRecordIn(const QString &itemFolder, HistoryItem item)
{
    if (const auto measured = m_bytes.constFind(item.id); measured != m_bytes.cend())
        item.bytes = *measured;
    const QString metaPath = itemFolder + u'/' + metaFile.toString();
    Result<void> written = writeFile(metaPath, HistoryRecordCodec::encode(item));
    if (!written)
        logFailure("write", metaPath, written.error());
    return written;
}

std::optional<QString> HistoryFiles::moveToTrash(const QUuid &id)
{
    if (!mayWrite(id))
        return std::nullopt;
    m_bytes.remove(id);
    const UniqueFd root(::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root)
        return std::nullopt;
    const QString name = HistoryRecordCodec::canonicalUuid(id);
    const QString trash = trashPrefix.toString() + name;
    // A trash of the same name is what an earlier removal of this id left; it goes first.
    NoFollowRemoval::removeEntry(root.get(), QFile::encodeName(trash).constData());
    if (::renameat(root.get(), QFile::encodeName(name).constData(), root.get(),
                   QFile::encodeName(trash).constData()) == 0)
        return trash;
    if (errno == ENOENT)
        return std::nullopt;
    // Without the rename, the folder goes now.
    if (!NoFollowRemoval::removeEntry(root.get(), QFile::encodeName(name).constData()))
        logFailure("remove", folder(id), errnoError(folder(id)));
    return std::nullopt;
}

void HistoryFiles::removeEntry(const QString &name) const
{
    const UniqueFd root(::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root)
        return;
    if (!NoFollowRemoval::removeEntry(root.get(), QFile::encodeName(name).constData()))
        logFailure("remove", m_root + u'/' + name, errnoError(m_root + u'/' + name));
}

Result<QImage> HistoryFiles::loadImage(const QUuid &id, QStringView fileName) const
{
    return ImageOps::load(path(id, fileName));
}

QUrl HistoryFiles::fileFor(const HistoryItem &item) const
{
    if (item.fileURL && QFileInfo(item.fileURL->toLocalFile()).isFile())
        return *item.fileURL;
    if (item.isVideo) {
        const QStringList copies =
            QDir(folder(item.id)).entryList({QStringLiteral("video.*")}, QDir::Files, QDir::Unsorted);
        if (!copies.isEmpty())
            return QUrl::fromLocalFile(path(item.id, copies.first()));
    }
    return QUrl::fromLocalFile(path(item.id, imageFile));
}

} // namespace quillo
