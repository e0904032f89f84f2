// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ImageScan.h"

#include "imaging/ImageOps.h"
#include "text/SecretDetector.h"

#include <QFuture>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace quillo {

ImageScan::Findings ImageScan::run(const QImage &image, const Request &request)
{
    Findings findings;
    if (image.isNull())
        return findings;
    // Every finder reads grey pixels; a grey picture is kept as it is by each of them.
    const QImage grey = ImageOps::grey(image);
    // Faces and codes each take one thread of the shared pool; the text is read in bands on the engine's
    // own threads, from this one.
    QFuture<QList<QRectF>> faces = request.faces ? QtConcurrent::run(&SecretDetector::facesInGrey, grey)
                                                 : QtFuture::makeReadyFuture(QList<QRectF>());
    QFuture<QList<BarcodeReader::Code>> codes = request.codes
                                                    ? QtConcurrent::run(&BarcodeReader::readGrey, grey)
                                                    : QtFuture::makeReadyFuture(QList<BarcodeReader::Code>());
    if (request.text)
        findings.lines = TextEngine::read(grey, *request.text, nullptr, request.besideReading);
    findings.faces = faces.result();
    findings.codes = codes.result();
    findings.grey = grey;
    return findings;
}

} // namespace quillo
