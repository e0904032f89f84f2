// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EncodedOrigin.h"

#include <QColorSpace>

#include <mutex>
#include <unordered_map>

namespace quillo {

namespace {

struct Origin
{
    QImage pixels; // keeps the pixels the attached image reads
    std::shared_future<QByteArray> bytes;
    QByteArray format;
    qint64 key = 0;
};

std::mutex &originsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// By the cache key of the attached image, which any change to its pixels gives up.
std::unordered_map<qint64, Origin *> &origins()
{
    static std::unordered_map<qint64, Origin *> table;
    return table;
}

void release(void *info)
{
    auto *origin = static_cast<Origin *>(info);
    {
        const std::lock_guard lock(originsMutex());
        origins().erase(origin->key);
    }
    delete origin;
}

} // namespace

QImage EncodedOrigin::attach(const QImage &image, QByteArray bytes, QByteArray format)
{
    if (bytes.isEmpty())
        return image;
    std::promise<QByteArray> made;
    made.set_value(std::move(bytes));
    return attach(image, made.get_future().share(), std::move(format));
}

QImage EncodedOrigin::attach(const QImage &image, std::shared_future<QByteArray> bytes, QByteArray format)
{
    if (image.isNull() || !bytes.valid())
        return image;
    auto *origin = new Origin{image, std::move(bytes), std::move(format), 0};
    const QImage &pixels = origin->pixels;
    QImage attached(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                    pixels.format(), release, origin);
    attached.setColorSpace(pixels.colorSpace());
    attached.setDevicePixelRatio(pixels.devicePixelRatio());
    attached.setDotsPerMeterX(pixels.dotsPerMeterX());
    attached.setDotsPerMeterY(pixels.dotsPerMeterY());
    origin->key = attached.cacheKey();
    const std::lock_guard lock(originsMutex());
    origins()[origin->key] = origin;
    return attached;
}

std::optional<QByteArray> EncodedOrigin::bytesOf(const QImage &image, QByteArrayView format)
{
    if (image.isNull())
        return std::nullopt;
    std::shared_future<QByteArray> bytes;
    {
        const std::lock_guard lock(originsMutex());
        const auto found = origins().find(image.cacheKey());
        if (found == origins().end() || found->second->format != format)
            return std::nullopt;
        bytes = found->second->bytes;
    }
    // Waited for outside the table's lock: another image's file may be asked for meanwhile.
    QByteArray file = bytes.get();
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

} // namespace quillo
