// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/KeptPictureBudget.h"

#include "core/CaptureResult.h"

#include <atomic>

namespace quillo {

namespace {

std::atomic<qsizetype> spare{0};

} // namespace

void KeptPictureBudget::addSpareBytes(qsizetype delta)
{
    spare.fetch_add(delta, std::memory_order_relaxed);
}

qsizetype KeptPictureBudget::spareBytes()
{
    return spare.load(std::memory_order_relaxed);
}

KeptPictureBudget::Holding KeptPictureBudget::holding(const CaptureResult &result)
{
    const QImage image = result.image();
    Holding held{.bytes = image.sizeInBytes(), .packable = 0};
    // A packed original is never decoded to be counted; its bytes are a small part of its pixels'.
    if (const std::optional<QByteArray> packed = result.packedOriginal()) {
        held.bytes += packed->size();
        return held;
    }
    if (const std::optional<QImage> original = result.original();
        original && original->cacheKey() != image.cacheKey()) {
        held.bytes += original->sizeInBytes();
        held.packable = original->sizeInBytes();
    }
    return held;
}

QList<int> KeptPictureBudget::originalsToPack(const QList<Holding> &held, qsizetype spare, qsizetype budget)
{
    qsizetype total = spare;
    for (const Holding &holding : held)
        total += holding.bytes;
    QList<int> packed;
    for (int index = 0; index < held.size() && total > budget; ++index) {
        if (held[index].packable <= 0)
            continue;
        packed << index;
        total -= held[index].packable;
    }
    return packed;
}

} // namespace quillo
