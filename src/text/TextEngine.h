// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextObservation.h"

#include <QList>
#include <QStringList>

#include <optional>

class QImage;

namespace quillo {

// The on-device text engine (Tesseract): the lines of an image with their rectangles and the rectangle of
// every character. A page is cut into columns at wide blank gutters and those into bands at blank rows, which
// are read in parallel and put back together column by column, top to bottom. Loaded engines are kept for the
// next call (loading one takes longer than reading a dialog's worth of text). Thread-safe; blocks.
class TextEngine
{
public:
    struct Options
    {
        QStringList languages; // the engine's own codes ("eng", "chi_sim"), at least one
        bool languageCorrection = true;
        // How many threads the page is cut for; 0: parallelism(). The text read must not depend on it.
        int threads = 0;
        // Read every band on the calling thread, at its priority, leaving the shared band threads to others.
        bool callingThreadOnly = false;
    };

    TextEngine() = delete;

    // Lines grouped by band, each band in the engine's order; nothing when an engine cannot be loaded for
    // these languages or a band fails.
    static std::optional<QList<TextObservation>> read(const QImage &image, const Options &options);
    // Loads engines for these options ahead of the first read, as many as a page is read with.
    static void prepare(const Options &options);
    // The engine's codes of the installed languages; empty when no engine loads.
    static QStringList installedLanguages();
    // How many bands are read at once.
    static int parallelism();
};

} // namespace quillo
