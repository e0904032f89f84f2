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
    Holding held;
    if (const std::optional<QByteArray> packed = result.packedImage()) {
        held.bytes = packed->size();
    } else {
        const QImage image = result.image();
        held.bytes = image.sizeInBytes();
        if (const std::optional<QByteArray> png = result.savedPng()) {
            held.bytes += png->size();
            held.imagePackable = image.sizeInBytes();
        }
    }
    // A packed original is never decoded to be counted; its bytes are a small part of its pixels'.
    if (const std::optional<QByteArray> packed = result.packedOriginal()) {
        // The image's own bytes, when the original went with it.
        if (!result.packedImage() || packed->constData() != result.packedImage()->constData())
            held.bytes += packed->size();
        return held;
    }
    // A packed image's original is a picture of its own: one that was the image went with it.
    if (const std::optional<QImage> original = result.original();
        original && (result.packedImage() || original->cacheKey() != result.image().cacheKey())) {
        held.bytes += original->sizeInBytes();
        held.packable = original->sizeInBytes();
    }
    return held;
}

namespace {

// Picks entries (from first to last) whose gain brings total within budget.
QList<int> pick(const QList<KeptPictureBudget::Holding> &held, qsizetype &total, qsizetype budget,
                qsizetype KeptPictureBudget::Holding::*gain, qsizetype last)
{
    QList<int> picked;
    for (int index = 0; index < last && total > budget; ++index) {
        if (held[index].*gain <= 0)
            continue;
        picked << index;
        total -= held[index].*gain;
    }
    return picked;
}

} // namespace

KeptPictureBudget::Packing KeptPictureBudget::toPack(const QList<Holding> &held, qsizetype spare,
                                                     qsizetype budget)
{
    qsizetype total = spare;
    for (const Holding &holding : held)
        total += holding.bytes;
    Packing packing;
    packing.images = pick(held, total, budget, &Holding::imagePackable, held.size() - 1);
    packing.originals = pick(held, total, budget, &Holding::packable, held.size());
    return packing;
}

} // namespace quillo
