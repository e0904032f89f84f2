// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorOutput.h"

#include "core/AtomicFile.h"
#include "imaging/ImageOps.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>

namespace quillo {

namespace {

QString standardFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

std::optional<FileFormat> EditorOutput::formatOfName(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("png"))
        return FileFormat::png;
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return FileFormat::jpg;
    if (extension == QLatin1String("heic"))
        return FileFormat::heic;
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff"))
        return FileFormat::tiff;
    return std::nullopt;
}

QString EditorOutput::pathWithType(const QString &path)
{
    return formatOfName(path) ? path : path + QStringLiteral(".png");
}

bool EditorOutput::isDirectlyIn(const QString &file, const QString &folder)
{
    const QFileInfo info(file);
    return standardFolder(info.absolutePath()) == standardFolder(folder);
}

Result<QString> EditorOutput::replaceFile(const QImage &image, FileFormat format, double scale,
                                          const QString &path)
{
    const Result<QByteArray> bytes = ImageOps::encode(image, format, scale);
    if (!bytes)
        return bytes.error();
    const Result<void> written = AtomicFile::write(path, *bytes);
    if (!written)
        return written.error();
    return path;
}

bool EditorOutput::holdsCopy(const QMimeData *data)
{
    return data && (data->hasImage() || data->hasFormat(QStringLiteral("image/png")) || data->hasUrls());
}

} // namespace quillo
