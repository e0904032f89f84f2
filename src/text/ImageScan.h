// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/BarcodeReader.h"
#include "text/TextEngine.h"
#include "text/TextObservation.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

class QImage;

namespace quillo {

// One pass over a picture for whatever is looked for in it: the picture is turned grey once, its text is
// read once, and its faces and codes are searched in the same grey picture while the text is read. Each
// consumer takes its part of the findings (the secret rules the lines, redaction the faces, Capture Text the
// codes); the findings are those each would get on its own. Stateless; run() blocks.
class ImageScan
{
public:
    struct Request
    {
        std::optional<TextEngine::Options> text; // read the lines with this engine set
        bool faces = false;
        bool codes = false;
        std::function<void()> besideReading; // TextEngine::read's beside
    };

    struct Findings
    {
        // The engine's lines (TextEngine::read); none when not asked for or when reading failed.
        std::optional<QList<TextObservation>> lines;
        QList<QRectF> faces;              // as SecretDetector::detectFaces gives them
        QList<BarcodeReader::Code> codes; // as BarcodeReader::read gives them
        QImage grey;                      // the picture in Format_Grayscale8, as every finder read it
    };

    ImageScan() = delete;

    static Findings run(const QImage &image, const Request &request);
};

} // namespace quillo
