// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/CodeFinder.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace quillo {

namespace {

QRectF normalisedBox(const ZXing::Position &position, const QSize &size)
{
    int left = position[0].x, right = left, top = position[0].y, bottom = top;
    for (const ZXing::PointI &corner : position) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return QRectF(double(left) / size.width(), double(top) / size.height(),
                  double(right - left) / size.width(), double(bottom - top) / size.height());
}

bool isMatrix(ZXing::BarcodeFormat format)
{
    using F = ZXing::BarcodeFormat;
    // This reader has no MicroPDF417 of its own; MaxiCode stays out of the list by design.
    return ZXing::BarcodeFormats(F::QRCode | F::MicroQRCode | F::Aztec | F::DataMatrix | F::PDF417)
        .testFlag(format);
}

} // namespace

QList<BarcodeReader::Observation> CodeFinder::find(const QImage &grey, const QRect &window,
                                                   ZXing::BarcodeFormats formats)
{
    const ZXing::ImageView view(grey.constScanLine(window.y()) + window.x(), window.width(), window.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    const auto hints = ZXing::DecodeHints().setFormats(formats).setTryHarder(true);
    QList<BarcodeReader::Observation> observations;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        ZXing::Position position = result.position();
        for (ZXing::PointI &corner : position)
            corner += ZXing::PointI(window.x(), window.y());
        observations.append({QString::fromStdString(result.text()), isMatrix(result.format()),
                             normalisedBox(position, grey.size())});
    }
    return observations;
}

} // namespace quillo
