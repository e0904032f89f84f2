// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExportCodecs.h"

#include "imaging/HeifCodec.h"
#include "imaging/PngEncoder.h"
#include "imaging/WebpEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace quillo {

namespace {

int percent(double quality)
{
    return int(std::clamp(std::lround(quality * 100), 0L, 100L));
}

std::optional<QByteArray> jpeg(const QImage &image, double dotsPerInch, double quality)
{
    QImage flat = BatchExportCodecs::flattenedOnWhite(image);
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    flat.setDotsPerMeterX(dotsPerMeter);
    flat.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(percent(quality));
    if (!writer.write(flat))
        return std::nullopt;
    return bytes;
}

} // namespace

QList<BatchExport::Format> BatchExportCodecs::availableFormats()
{
    QList<BatchExport::Format> formats;
    for (const BatchExport::Format format : BatchExport::allFormats())
        if (canWrite(format))
            formats << format;
    return formats;
}

bool BatchExportCodecs::canWrite(BatchExport::Format format)
{
    switch (format) {
    case BatchExport::Format::png:
    case BatchExport::Format::webp:
        return true; // our own writers, linked in
    case BatchExport::Format::jpeg:
        return QImageWriter::supportedImageFormats().contains("jpeg");
    case BatchExport::Format::heic:
        return HeifCodec::canEncode();
    }
    return false;
}

std::optional<QByteArray> BatchExportCodecs::encode(const QImage &image, BatchExport::Format format,
                                                    double dotsPerInch, double quality)
{
    switch (format) {
    case BatchExport::Format::png:
        return PngEncoder::encode(image, dotsPerInch);
    case BatchExport::Format::jpeg:
        return jpeg(image, dotsPerInch, quality);
    case BatchExport::Format::heic:
        return HeifCodec::encode(image, dotsPerInch, percent(quality));
    case BatchExport::Format::webp:
        return WebpEncoder::encode(image, percent(quality));
    }
    return std::nullopt;
}

QImage BatchExportCodecs::flattenedOnWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage canvas(image.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return image; // no memory: the encoder drops alpha as it can
    canvas.fill(Qt::white);
    canvas.setColorSpace(image.colorSpace());
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.end();
    return canvas;
}

} // namespace quillo
