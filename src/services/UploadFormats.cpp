// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/UploadFormats.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <utility>

namespace quillo::UploadFormats {

namespace {

constexpr std::array<std::pair<const char *, const char *>, 11> types{{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"heic", "image/heic"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"pdf", "application/pdf"},
    {"mp4", "video/mp4"},
    {"mov", "video/quicktime"},
}};

constexpr const char *octetStream = "application/octet-stream";

} // namespace

QString contentType(const QString &extension)
{
    for (const auto &[ext, type] : types) {
        if (extension == QLatin1StringView(ext))
            return QString::fromLatin1(type);
    }
    return QString::fromLatin1(octetStream);
}

QString contentTypeOfFile(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString::fromLatin1(octetStream);
    return contentType(name.mid(dot + 1).toLower());
}

bool libraryAccepts(const QString &mimeType)
{
    for (const auto &entry : types) {
        if (mimeType == QLatin1StringView(entry.second))
            return true;
    }
    return false;
}

QByteArray encodedFileName(const QString &fileName)
{
    return fileName.toUtf8().toPercentEncoding(QByteArrayLiteral("-._~"));
}

QString bodyText(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        text.clear();
    return text;
}

} // namespace quillo::UploadFormats
