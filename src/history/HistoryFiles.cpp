// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryFiles.h"

#include "core/AtomicFile.h"
#include "core/Logging.h"
#include "core/NoFollowRemoval.h"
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

// A record larger than this is not one of ours (recognised text included).
constexpr qint64 maxRecordBytes = 16 * 1024 * 1024;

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

Result<QByteArray> readRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error::untranslated(file.error() == QFileDevice::OpenError && !QFileInfo::exists(path)
                                       ? Error::Kind::notFound
                                       : Error::Kind::unreadable,
                                   QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.size() > maxRecordBytes)
        return Error::untranslated(Error::Kind::unreadable, QStringLiteral("%1: too large").arg(path));
    return file.readAll();
}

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

HistoryFiles::Loaded HistoryFiles::load()
{
    Loaded loaded;
    if (!makeRoot())
        return loaded;
    // Unsorted is the file system's listing order: items created at the same moment keep it.
    const QStringList entries = QDir(m_root).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Unsorted);
    for (const QString &entry : entries) {
        const std::optional<QUuid> folderId = HistoryRecordCodec::parseUuid(entry);
        if (!folderId || HistoryRecordCodec::canonicalUuid(*folderId) != entry)
            continue;
        const QString metaPath = m_root + u'/' + entry + u'/' + metaFile.toString();
        Result<QByteArray> bytes = readRecord(metaPath);
        Result<HistoryItem> item =
            bytes ? HistoryRecordCodec::decode(*bytes) : Result<HistoryItem>(bytes.error());
        if (item && item->id != *folderId)
            item =
                Error::untranslated(Error::Kind::unreadable, QStringLiteral("its id names another folder"));
        if (!item) {
            qCWarning(lcHistory).noquote()
                << QStringLiteral("Quillo: history keeps the folder %1 aside, its record does not load: %2")
                       .arg(entry, item.error().detail);
            m_keptAside.insert(entry);
            loaded.keptAside << entry;
            continue;
        }
        loaded.items << std::move(*item);
    }
    std::stable_sort(loaded.items.begin(), loaded.items.end(),
                     [](const HistoryItem &a, const HistoryItem &b) { return a.createdAt > b.createdAt; });
    // Pins do not outlive the process that opened them.
    for (HistoryItem &item : loaded.items) {
        if (!item.pinned)
            continue;
        item.pinned = false;
        (void)writeRecord(item);
    }
    return loaded;
}

bool HistoryFiles::mayWrite(const QUuid &id) const
{
    return !m_keptAside.contains(HistoryRecordCodec::canonicalUuid(id));
}

Result<void> HistoryFiles::makeFolder(const QUuid &id)
{
    if (!mayWrite(id))
        return Error::untranslated(Error::Kind::permissionDenied,
                                   folder(id) + QStringLiteral(": kept aside"));
    makeRoot();
    const QString path = folder(id);
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return errnoError(path);
    if (!isRealFolder(path))
        return Error::untranslated(Error::Kind::permissionDenied, path + QStringLiteral(": not a folder"));
    return {};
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

void HistoryFiles::writeThumbnail(const QUuid &id, const std::optional<QByteArray> &png)
{
    if (!png)
        return;
    if (const Result<void> written = writeFile(path(id, thumbnailFile), *png); !written)
        logFailure("write", path(id, thumbnailFile), written.error());
}

qint64 HistoryFiles::writeCapture(HistoryItem item, const QImage &image,
                                  const std::optional<QImage> &original)
{
    if (const Result<void> made = makeFolder(item.id); !made) {
        logFailure("make the folder", folder(item.id), made.error());
        return 0;
    }
    // The thumbnail's box average rides along with the encode, on the rows each encoding thread has just
    // read: a thread of its own took a core from the encode and read the whole image a second time.
    HistoryThumbnailBuilder thumbnail(image);
    const QString imagePath = path(item.id, imageFile);
    if (const Result<void> written =
            writePng(imagePath, image, item.scale,
                     [&thumbnail](int first, int end) { thumbnail.sourceRowsReady(first, end); });
        !written)
        logFailure("write", imagePath, written.error());
    writeThumbnail(item.id, thumbnailPng(thumbnail.finish()));
    if (original) {
        if (const Result<void> written = writePng(path(item.id, originalFile), *original, item.scale);
            !written)
            logFailure("write", path(item.id, originalFile), written.error());
    }
    const QFileInfo written(imagePath);
    item.bytes = written.exists() ? written.size() : 0;
    m_bytes.insert(item.id, item.bytes);
    (void)writeRecord(item);
    return item.bytes;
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
    if (const Result<void> made = makeFolder(item.id); !made) {
        logFailure("make the folder", folder(item.id), made.error());
        return 0;
    }
    const QString copy = path(item.id, videoFileName(source));
    QFile::remove(copy);
    if (QFile::copy(source, copy))
        ::chmod(QFile::encodeName(copy).constData(), 0600);
    else
        qCWarning(lcHistory).noquote() << QStringLiteral("Quillo: history could not copy %1").arg(source);
    if (thumbnail)
        writeThumbnail(item.id, thumbnailPng(HistoryThumbnail::make(*thumbnail)));
    const QFileInfo copied(copy);
    item.bytes = copied.exists() ? copied.size() : 0;
    m_bytes.insert(item.id, item.bytes);
    (void)writeRecord(item);
    return item.bytes;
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
    writeThumbnail(id, thumbnailPng(HistoryThumbnail::make(image)));
}

Result<void> HistoryFiles::writeRecord(HistoryItem item)
{
    if (!mayWrite(item.id))
        return Error::untranslated(Error::Kind::permissionDenied,
                                   folder(item.id) + QStringLiteral(": kept aside"));
    if (const auto measured = m_bytes.constFind(item.id); measured != m_bytes.cend())
        item.bytes = *measured;
    const QString metaPath = path(item.id, metaFile);
    Result<void> written = writeFile(metaPath, HistoryRecordCodec::encode(item));
    if (!written)
        logFailure("write", metaPath, written.error());
    return written;
}

void HistoryFiles::remove(const QUuid &id)
{
    if (!mayWrite(id))
        return;
    m_bytes.remove(id);
    const int root = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return;
    const QByteArray name = HistoryRecordCodec::canonicalUuid(id).toLatin1();
    if (!NoFollowRemoval::removeEntry(root, name.constData()))
        logFailure("remove", folder(id), errnoError(folder(id)));
    ::close(root);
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
