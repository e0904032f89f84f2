// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ClaudeImageBlock.h"

#include "imaging/ImageOps.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillo::ClaudeImageBlock {

namespace {

std::optional<QByteArray> encoded(const QImage &image, FileFormat format)
{
    Result<QByteArray> bytes = ImageOps::encode(image, format, 1.0);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

QImage bounded(const QImage &image)
{
    const int longest = std::max(image.width(), image.height());
    if (longest <= longestSide)
        return image;
    const double factor = double(longestSide) / longest;
    const std::optional<QImage> resized = ImageOps::resize(image, int(std::lround(image.width() * factor)),
                                                           int(std::lround(image.height() * factor)));
    return resized ? *resized : image;
}

QImage shrunk(const QImage &image)
{
    const QSize size(int(std::lround(image.width() * 0.75)), int(std::lround(image.height() * 0.75)));
    if (size.isEmpty())
        return {};
    QImage smaller(size, QImage::Format_RGBA8888_Premultiplied);
    if (smaller.isNull())
        return {};
    smaller.setColorSpace(image.colorSpace());
    smaller.fill(Qt::transparent);
    QPainter painter(&smaller);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(), size), image);
    return smaller;
}

} // namespace

Encoded encode(const QImage &source, qsizetype limit)
{
    QImage image = bounded(source);
    const std::optional<QByteArray> png = encoded(image, FileFormat::png);
    if (png && png->size() < limit)
        return {*png, QStringLiteral("image/png"), image.size()};
    std::optional<QByteArray> jpeg = encoded(image, FileFormat::jpg);
    if (!jpeg)
        return {png.value_or(QByteArray()), QStringLiteral("image/png"), image.size()};
    while (jpeg->size() >= limit && std::min(image.width(), image.height()) >= smallestShrunkSide) {
        const QImage smaller = shrunk(image);
        if (smaller.isNull())
            break;
        std::optional<QByteArray> smallerJpeg = encoded(smaller, FileFormat::jpg);
        if (!smallerJpeg)
            break;
        image = smaller;
        jpeg = std::move(smallerJpeg);
    }
    return {*jpeg, QStringLiteral("image/jpeg"), image.size()};
}

QJsonObject block(const Encoded &encoded)
{
    const QJsonObject source{{QStringLiteral("type"), QStringLiteral("base64")},
                             {QStringLiteral("media_type"), encoded.mediaType},
                             {QStringLiteral("data"), QString::fromLatin1(encoded.bytes.toBase64())}};
    return {{QStringLiteral("type"), QStringLiteral("image")}, {QStringLiteral("source"), source}};
}

QJsonObject make(const QImage &image)
{
    return block(encode(image));
}

} // namespace quillo::ClaudeImageBlock
