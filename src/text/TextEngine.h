// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextObservation.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <optional>

class QImage;

namespace quillo {

// The on-device text engine (Tesseract): the lines of an image with their rectangles and the rectangle of
// every character. A page (or each of its text blocks, when asked) is cut into columns at wide blank gutters
// and those into bands at blank rows, which are read in parallel and put back together column by column,
// top to bottom. Loaded engines are kept for the
// next call (loading one takes longer than reading a dialog's worth of text) until a sweep finds them unused
// for long enough (each costs tens of megabytes). Thread-safe; blocks.
class TextEngine
{
public:
    struct Options
    {
        QStringList languages; // the engine's own codes ("eng", "chi_sim"), at least one
        bool languageCorrection = true;
        // How many threads read the page's bands at once; 0: parallelism(). The text read does not depend
        // on it: the page is cut the same way for any count.
        int threads = 0;
        // Read every band on the calling thread, at its priority, leaving the shared band threads to others.
        bool callingThreadOnly = false;
        // Read only the page's blocks of text-like ink (TextRegions), each apart, instead of the whole page:
        // a desktop of overlapping windows has no blank row across it to cut bands at, and its wallpaper
        // and photographs are not worth reading.
        bool textRegions = false;
        // Read the picture whole with the engine's own page layout (its blocks, columns and separators), as
        // one plain engine call would: slower than bands on many cores, but no border or bar beside a line
        // is read into its first word. textRegions is ignored.
        bool pageLayout = false;
        // Read the picture enlarged this many times, each pixel repeated (a bitmap font keeps its shapes):
        // the engine loses letters of screen text a few pixels high, most of all one that touches a bar or
        // an edge beside it. Boxes stay fractions of the picture.
        int scale = 1;
    };

    TextEngine() = delete;

    // Lines grouped by band, each band in the engine's order; nothing when an engine cannot be loaded for
    // these languages or a band fails. Nothing either once stop turns true: the engines' module is not
    // loaded, no engine is, and a band being read gives up within a few words (the agent quitting must not
    // wait for a whole screen it would throw away). beside, when given, runs at most once, on the first
    // reading thread that finds no band left, while the others read their last ones (a core would idle
    // there).
    static std::optional<QList<TextObservation>> read(const QImage &image, const Options &options,
                                                      const std::atomic<bool> *stop = nullptr,
                                                      const std::function<void()> &beside = {});
    // An engine set a sweep leaves loaded, however long it has been unused.
    struct Kept
    {
        Options options;
        int count = 1;
    };

    // Loads engines for these options ahead of the first read, up to count (at most parallelism()) idle.
    static void prepare(const Options &options, int count);
    // How many engines of this set are loaded and not reading.
    static int idleEngines(const Options &options);
    // Ends the idle engines that two sweeps at least idleMs apart (now in any monotonic milliseconds) found
    // unused, but the most recently used count of each kept set; answers how many were ended.
    static int sweep(qint64 now, qint64 idleMs, const QList<Kept> &keep);
    // Ends every idle engine of this set; answers how many.
    static int release(const Options &options);
    // How many engines are loaded, idle or reading, of every set.
    static int loadedEngines();
    // The engine's codes of the installed languages, read once from its data folder.
    static QStringList installedLanguages();
    // How many bands are read at once.
    static int parallelism();
    // How many of the engine's parallel regions ran as plain calls on the thread that opened them, without
    // the OpenMP runtime (whose every region costs a system call), since the engine was first used.
    static quint64 regionsOnCallingThread();
};

} // namespace quillo
