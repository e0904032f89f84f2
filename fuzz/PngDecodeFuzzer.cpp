// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The portal's still through our PNG reader: any bytes give an image within the limit, an error that says
// why, or a file left to Qt's reader; an image ours reads is the one Qt's reader gives.
#include "FuzzSupport.h"

#include "imaging/PngDecoder.h"

#include <QBuffer>
#include <QImageReader>

using namespace quillo;

namespace {

constexpr qint64 limitBytes = qint64(64) << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzing::bytes(data, size);
    const std::optional<Result<QImage>> image = PngDecoder::decode(bytes, limitBytes);
    if (!image)
        return 0;
    if (!*image) {
        fuzzing::check(!image->error().detail.isEmpty(), "a refusal without a message");
        return 0;
    }
    fuzzing::check(!(*image)->isNull(), "a null image decoded");
    fuzzing::check(qint64((*image)->sizeInBytes()) <= limitBytes, "an image over the limit decoded");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(int(limitBytes >> 20));
    QImage qt;
    // Qt's reader may refuse what ours reads (libpng's own width limit, a damaged checksum past the end);
    // where both read, they agree.
    if (reader.read(&qt))
        fuzzing::check(qt == **image && qt.format() == (*image)->format(), "an image unlike Qt's");
    return 0;
}
