// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Logging.h"

#include <QImage>
#include <QList>
#include <QRectF>

namespace quillo {

// What the face module (OpenCV's face cascade) offers the program: the module's entry answers one table of
// these. Apart from the text engines' module because OpenCV and what it pulls in (about 8 MB of library
// pages) serve only redaction's face search, never a text reading. A module from another build is refused
// by its version and size.
struct FaceFinderFunctions
{
    static constexpr int currentVersion = 1;
    static constexpr const char *fileName = "libquillo_faces.so";
    static constexpr const char *entry = "quillo_face_finder_functions";
    static constexpr auto logCategory = &lcText;
    static constexpr const char *unavailableWithout = "Quillo cannot find faces:";

    int version = currentVersion;
    int size = sizeof(FaceFinderFunctions);
    QList<QRectF> (*find)(const QImage &grey) = nullptr;
};

using FaceFinderEntry = const FaceFinderFunctions *(*)();

} // namespace quillo
