// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/DragOutPayload.h"

#include "core/AsyncTask.h"
#include "imaging/ImageOps.h"

namespace quillo {

void DragOutPayload::build(const QImage &image, double scale, const QUrl &file, QObject *context, Ready ready)
{
    const QFuture<Result<QByteArray>> png =
        runOnWorker([image, scale] { return ImageOps::encode(image, FileFormat::png, scale); });
    thenOn(png, context, [scale, file, ready](const Result<QByteArray> &encoded) {
        ready(std::make_unique<CaptureMimeData>(encoded.toOptional(), scale, file));
    });
}

} // namespace quillo
