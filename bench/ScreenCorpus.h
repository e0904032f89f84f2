// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

namespace quillo {

// Deterministic screenshot-like images for the benchmarks: the same seed and size always give the
// same pixels on one machine (text depends on the installed fonts).
class ScreenCorpus
{
public:
    enum class Kind {
        interface, // panels, lists and dense text on flat backgrounds
        window,    // a window card with rounded corners and a soft shadow on transparency
        desktop,   // gradient wallpaper with windows and a photo in a viewer
        photo,     // mostly a photo-like region with a toolbar
        noise      // pure noise: the incompressible worst case
    };

    static QList<Kind> kinds();
    static QString name(Kind kind);
    // ARGB32_Premultiplied, as screen grabs arrive.
    static QImage make(Kind kind, QSize size);
    // The image made once and kept while the benchmarks of one size run; asking for another size drops
    // the images of the previous one, so only one size is in memory at a time.
    static const QImage &shared(Kind kind, QSize size);
};

} // namespace quillo
