// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureMimeData.h"

#include "core/AsyncTask.h"
#include "core/Logging.h"
#include "imaging/ImageOps.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QUuid>

namespace quillo {

struct CaptureMimeData::WrittenFile
{
    QMutex mutex;
    QString path;
    bool dropped = false;
};

CaptureMimeData::CaptureMimeData(const std::optional<QByteArray> &png, double scale,
                                 const std::optional<QUrl> &file)
    : m_hasImage(png.has_value()), m_scale(scale)
{
    if (png)
        setData(pngType, *png);
    if (file)
        offerFiles({*file});
}

CaptureMimeData::CaptureMimeData(const QList<QUrl> &files)
{
    offerFiles(files);
}

CaptureMimeData::~CaptureMimeData()
{
    if (!m_written)
        return;
    QMutexLocker lock(&m_written->mutex);
    m_written->dropped = true;
    if (!m_written->path.isEmpty())
        QFile::remove(m_written->path);
}

QFuture<void> CaptureMimeData::moveImageToFile(const QString &folder)
{
    if (!m_hasImage || m_written)
        return QtFuture::makeReadyFuture();
    m_written = std::make_shared<WrittenFile>();
    const QString path =
        folder + QStringLiteral("/clipboard-%1.png").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const auto writing = runOnWorker([written = m_written, path, png = QMimeData::data(pngType)] {
        QSaveFile file(path);
        const bool saved = file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
        QMutexLocker lock(&written->mutex);
        if (saved && written->dropped)
            QFile::remove(path);
        else if (saved)
            written->path = path;
        return saved && !written->dropped;
    });
    return thenOn(writing, this, [this, path](const Result<bool> &saved) {
        if (!saved || !*saved) {
            qCWarning(lcCapture).noquote()
                << "Quillo: the copied image stays in memory:" << path << "could not be written";
            return;
        }
        m_pngFile = path;
        removeFormat(pngType);
        m_tiff.reset();
    });
}

void CaptureMimeData::offerFiles(const QList<QUrl> &files)
{
    if (files.isEmpty())
        return;
    setUrls(files);
    QByteArray copied = QByteArrayLiteral("copy");
    for (const QUrl &file : files)
        copied += '\n' + file.toEncoded();
    setData(gnomeFilesType, copied);
}

QStringList CaptureMimeData::formats() const
{
    QStringList types = QMimeData::formats();
    if (!m_pngFile.isEmpty())
        types.prepend(pngType);
    if (m_hasImage)
        types.insert(types.indexOf(pngType) + 1, tiffType);
    return types;
}

bool CaptureMimeData::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QVariant CaptureMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType == tiffType)
        return m_hasImage ? QVariant(tiff()) : QVariant();
    if (mimeType == pngType && !m_pngFile.isEmpty())
        return pngFromFile();
    return QMimeData::retrieveData(mimeType, type);
}

QByteArray CaptureMimeData::tiff() const
{
    // Asked for by another program through the clipboard, on the interface thread: encoded once, then kept.
    if (!m_tiff) {
        const Result<QImage> image = ImageOps::decode(data(pngType));
        m_tiff =
            image ? ImageOps::encode(*image, FileFormat::tiff, m_scale).valueOr(QByteArray()) : QByteArray();
    }
    return *m_tiff;
}

QByteArray CaptureMimeData::pngFromFile() const
{
    QFile file(m_pngFile);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCapture).noquote()
            << "Quillo: the copied image cannot be read back:" << file.errorString();
        return {};
    }
    return file.readAll();
}

} // namespace quillo
