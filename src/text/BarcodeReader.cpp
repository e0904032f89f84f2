// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/BarcodeReader.h"

#include "text/CodeFinder.h"
#include "text/ReadingOrder.h"

#include <QImage>
#include <QSet>

#include <ZXing/BarcodeFormat.h>

#include <algorithm>

namespace quillo {

QList<BarcodeReader::Observation> BarcodeReader::readIn(const QImage &grey, const QRect &window,
                                                        ZXing::BarcodeFormats formats)
{
    return CodeFinder::find(grey, window, formats);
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
