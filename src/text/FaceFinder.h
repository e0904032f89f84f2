// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QImage;

namespace quillo {

// Faces in a picture (OpenCV's frontal face cascade), in a module of its own (lib/quillo/libquillo_faces.so)
// loaded on the first search, so that a text reading does not map OpenCV. Thread-safe; blocks.
class FaceFinder
{
public:
    FaceFinder() = delete;

    // The faces of a Format_Grayscale8 picture as the model boxes them, normalised to the picture; empty
    // when there is none or the model cannot be loaded.
    static QList<QRectF> find(const QImage &grey);

    // Whether the face module is loaded, without loading it.
    static bool moduleLoaded();
    // Why the face module could not be loaded ("libquillo_faces.so could not be loaded: ..."); empty while
    // it is loaded or was never asked for.
    static QString moduleLoadError();
};

} // namespace quillo
