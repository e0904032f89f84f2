// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/BarcodeReader.h"

#include "text/ReadingOrder.h"

#include <QImage>
#include <QSet>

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

QList<BarcodeReader::Observation> BarcodeReader::readIn(const QImage &grey, const QRect &window,
                                                        ZXing::BarcodeFormats formats)
{
    const ZXing::ImageView view(grey.constScanLine(window.y()) + window.x(), window.width(), window.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    const auto hints = ZXing::DecodeHints().setFormats(formats).setTryHarder(true);
    QList<Observation> observations;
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

QList<QRect> BarcodeReader::searchWindows(const QSize &size)
{
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    if (w < minWindow || h < minWindow)
        return {};
    QList<QRect> windows;
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column) {
            if (row == 2 && column == 2)
                continue; // the whole picture's middle, looked at already
            QRect window(0, 0, w, h);
            window.moveCenter(QPoint(size.width() * column / 4, size.height() * row / 4));
            windows << window.intersected(QRect(QPoint(), size));
        }
    }
    return windows;
}

QList<BarcodeReader::Code> BarcodeReader::read(const QImage &image)
{
    return image.isNull() ? QList<Code>() : readGrey(image.convertToFormat(QImage::Format_Grayscale8));
}

QList<BarcodeReader::Code> BarcodeReader::readGrey(const QImage &grey)
{
    if (grey.isNull())
        return {};
    QList<Observation> observations;
    try {
        observations = readIn(grey, grey.rect(), ZXing::BarcodeFormat::Any);
        // The reader looks for Aztec and Data Matrix codes from the middle of a picture out and misses one
        // away from it; those two are looked for again around other points (a code found twice is merged).
        for (const QRect &window : searchWindows(grey.size()))
            observations +=
                readIn(grey, window, ZXing::BarcodeFormat::Aztec | ZXing::BarcodeFormat::DataMatrix);
    } catch (const std::exception &) {
        return {}; // a failed read counts as no codes
    }
    return ordered(std::move(observations));
}

QList<BarcodeReader::Code> BarcodeReader::ordered(QList<Observation> observations)
{
    ReadingOrder::sort(observations, &BarcodeReader::readingOrder);
    QList<Code> codes;
    QSet<QString> taken;
    for (const Observation &observation : std::as_const(observations)) {
        if (observation.payload.isEmpty() || taken.contains(observation.payload))
            continue;
        taken.insert(observation.payload);
        codes.append({observation.payload, observation.isMatrix});
    }
    return codes;
}

bool BarcodeReader::readingOrder(const Observation &a, const Observation &b)
{
    return ReadingOrder::before(a.box, b.box, ReadingOrder::codeRowTolerance);
}

} // namespace quillo
