// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/BarcodeReader.h"

namespace quillo {

// The codes ZXing finds, in the text engines' module. Stateless; blocks; throws what ZXing throws.
class CodeFinder
{
public:
    CodeFinder() = delete;

    // Codes of these formats within a window of a Format_Grayscale8 picture, boxes normalised to the whole
    // picture.
    static QList<BarcodeReader::Observation> find(const QImage &grey, const QRect &window,
                                                  ZXing::BarcodeFormats formats);
};

} // namespace quillo
