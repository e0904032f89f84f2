// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

class QImage;

namespace ZXing {
enum class BarcodeFormat;
template <typename Enum> class Flags;
using BarcodeFormats = Flags<BarcodeFormat>;
} // namespace ZXing

namespace quillo {

// Reads every QR code and barcode of an image on the device (ZXing, every symbology it knows). Stateless;
// read() blocks, so callers run it away from the main thread.
class BarcodeReader
{
public:
    struct Code
    {
        QString payload;       // never empty
        bool isMatrix = false; // two-dimensional: QR, Micro QR, Aztec, Data Matrix, PDF417, MicroPDF417
    };

    // A code as the reader found it, before ordering and merging.
    struct Observation
    {
        QString payload; // empty when the code holds no text
        bool isMatrix = false;
        QRectF box; // normalised, origin top-left
    };

    BarcodeReader() = delete;

    // In reading order, each payload once; empty when there is none or reading fails.
    static QList<Code> read(const QImage &image);
    // The same on a picture already in Format_Grayscale8.
    static QList<Code> readGrey(const QImage &grey);
    // Sorted in reading order, codes without text and repeated payloads (exact comparison) left out.
    static QList<Code> ordered(QList<Observation> observations);
    // ReadingOrder with a row tolerance of 0.02.
    static bool readingOrder(const Observation &a, const Observation &b);
    // Where to look again for Aztec and Data Matrix codes: half-size windows centred on the points of a
    // 4 x 4 grid other than the middle; none for a picture too small to hold a code off its middle.
    static QList<QRect> searchWindows(const QSize &size);

private:
    static constexpr int minWindow = 80;
    // Codes read within a window of a Format_Grayscale8 picture, boxes normalised to the whole picture.
    static QList<Observation> readIn(const QImage &grey, const QRect &window, ZXing::BarcodeFormats formats);
};

} // namespace quillo
