// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>

class QImage;

namespace quillo {

// Faces in a picture (OpenCV's frontal face cascade), in the text engines' module. Thread-safe; blocks.
class FaceFinder
{
public:
    FaceFinder() = delete;

    // The faces of a Format_Grayscale8 picture as the model boxes them, normalised to the picture; empty
    // when there is none or the model cannot be loaded.
    static QList<QRectF> find(const QImage &grey);
};

} // namespace quillo
