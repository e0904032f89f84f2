// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opened, dropped and pasted images: any bytes give an image within the allocation limit or an error.
#include "FuzzSupport.h"

#include "imaging/ImageOps.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<QImage> image = ImageOps::decode(fuzzing::bytes(data, size));
    if (image) {
        fuzzing::check(!image->isNull(), "a null image decoded");
        fuzzing::check(qint64(image->sizeInBytes()) <= qint64(ImageOps::decodeLimitMegabytes) << 20,
                       "an image over the allocation limit decoded");
    } else {
        fuzzing::check(!image.error().userText.isEmpty(), "a refusal without a message");
    }
    return 0;
}
