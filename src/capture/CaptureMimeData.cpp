// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureMimeData.h"

#include "imaging/ImageOps.h"

namespace quillo {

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
    return QMimeData::retrieveData(mimeType, type);
}

QByteArray CaptureMimeData::tiff() const
{
    // Asked for by another program through the clipboard, on the interface thread: encoded once, then kept.
    if (!m_tiff) {
        const Result<QImage> image = ImageOps::decode(QMimeData::data(pngType));
        m_tiff =
            image ? ImageOps::encode(*image, FileFormat::tiff, m_scale).valueOr(QByteArray()) : QByteArray();
    }
    return *m_tiff;
}

} // namespace quillo
