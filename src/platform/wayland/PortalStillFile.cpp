// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PortalStillFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo {

namespace {

PortalStillFile::Loaded failure(QString error)
{
    PortalStillFile::Loaded loaded;
    loaded.error = std::move(error);
    return loaded;
}

bool writtenSince(const struct stat &info, const QDateTime &asked)
{
    // Both in whole milliseconds, cut the same way.
    const qint64 writtenMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return writtenMs >= asked.toMSecsSinceEpoch();
}

// Removes path only when it still is the file that was read, ours and written for this request.
bool removeIfOurs(const QByteArray &path, const struct stat &read, const QDateTime &asked)
{
    struct stat now = {};
    if (lstat(path.constData(), &now) != 0 || !S_ISREG(now.st_mode))
        return false;
    if (now.st_dev != read.st_dev || now.st_ino != read.st_ino || now.st_uid != geteuid())
        return false;
    if (!writtenSince(now, asked))
        return false;
    return unlink(path.constData()) == 0;
}

// Decodes loaded.bytes into loaded.image, or says why not and drops the bytes. Screenshot programs' PNGs
// take the fast reader; anything else Qt's, under the same limit.
void decode(PortalStillFile::Loaded &loaded, PngDecoder::Memory memory)
{
    const qint64 limitBytes = qint64(PortalStillFile::decodeLimitMegabytes) << 20;
    if (std::optional<Result<QImage>> fast =
            PngDecoder::decode(loaded.bytes, limitBytes, std::move(memory))) {
        if (*fast) {
            loaded.image = std::move(**fast);
            loaded.format = QByteArrayLiteral("png");
        } else {
            loaded.error =
                QStringLiteral("the portal's still cannot be decoded: %1").arg(fast->error().detail);
            loaded.bytes.clear();
        }
        return;
    }
    QBuffer buffer(&loaded.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(PortalStillFile::decodeLimitMegabytes);
    loaded.format = reader.format();
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > limitBytes) {
        loaded.error =
            QStringLiteral("the portal's still is too large: %1x%2").arg(size.width()).arg(size.height());
        loaded.bytes.clear();
        return;
    }
    if (!reader.read(&loaded.image)) {
        // A reader that fails part way leaves the rows it read: no image at all, not a part of one.
        loaded.image = QImage();
        loaded.error = QStringLiteral("the portal's still cannot be decoded: %1").arg(reader.errorString());
        loaded.bytes.clear();
    }
}

} // namespace

PortalStillFile::Loaded PortalStillFile::load(const QString &uri, const QDateTime &asked,
                                              PngDecoder::Memory memory)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.host().isEmpty())
        return failure(QStringLiteral("the portal's still is not a local file: %1").arg(uri));
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    if (path.isEmpty() || !path.startsWith('/'))
        return failure(QStringLiteral("the portal's still has no absolute path: %1").arg(uri));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failure(QStringLiteral("the portal's still cannot be opened (a link, or gone): %1").arg(uri));
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return failure(QStringLiteral("the portal's still is not a regular file: %1").arg(uri));
    }
    // Read whole once: the pixels decoded are those of these very bytes, which the still's file may keep.
    Loaded loaded;
    {
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return failure(QStringLiteral("the portal's still cannot be read: %1").arg(uri));
        }
        if (info.st_size > qint64(decodeLimitMegabytes) << 20)
            return failure(QStringLiteral("the portal's still is too large: %1 bytes").arg(info.st_size));
        // No more than it held when checked: a file still growing cannot make us read without bound.
        loaded.bytes = file.read(info.st_size);
    }
    decode(loaded, std::move(memory));
    loaded.removed = removeIfOurs(path, info, asked);
    return loaded;
}

} // namespace quillo
