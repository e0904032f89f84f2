// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextEngine.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

class QImage;
class QThreadPool;

namespace quillo {
class GreyRows;
}

namespace quillo {

// Recognises the lines of text of an image on the device. Stateless; recognize() blocks, so
// callers run them away from the main thread.
class TextRecognizer
{
public:
    // Rectangles are normalised to 0..1 of the image, origin at its top-left corner.
    struct Line
    {
        QString text;
        QRectF box;
    };

    struct Result
    {
        QList<Line> lines; // in reading order
        QString text;      // the lines joined by "\n" when line breaks are kept, else by " "
    };

    TextRecognizer() = delete;

    // Nothing when the recognition itself fails; an image without text gives an empty result.
    static std::optional<Result> recognize(const QImage &image, bool fast, const QStringList &languages,
                                           bool keepLineBreaks);
    // The accurate reading with the languages of an empty list and lines joined by line feeds, read on the
    // calling thread alone (at its priority), so that a reader in the background never holds up the
    // threads Capture Text reads with.
    static std::optional<Result> recognizeOnCallingThread(const QImage &image);
    // The same reading of rows read band by band (BandedReading), so that a tall page is never whole in
    // memory. Made for searching, each band is read four ways and every word of any kept (ReadingUnion): as
    // above, by its text regions (a bar beside a line is not read into its first word), with the engine's
    // own page layout, so that it finds whatever one plain engine call finds, and as above at twice the size
    // (small bitmap and outline screen text, a word against a scroll bar's thumb). Nothing when
    // the rows cannot be read either, or when stop turned true (checked before each band and inside its
    // reading: a tall page takes minutes at idle priority, and the agent's exit must not wait for them). With
    // helpers, the bands are read on the threads of helpers free at the start too, at their priority, each
    // with an engine of its own: the text is the same, a tall page is read sooner.
    static std::optional<Result> recognizeOnCallingThread(GreyRows &rows, const std::atomic<bool> &stop,
                                                          QThreadPool *helpers = nullptr);
    // The same with other ways of reading each band (the benchmarks compare sets of them).
    static std::optional<Result> recognizeOnCallingThread(GreyRows &rows, const std::atomic<bool> &stop,
                                                          QThreadPool *helpers,
                                                          const QList<TextEngine::Options> &ways);
    // The ways a band is read for searching, every word of any kept.
    static QList<TextEngine::Options> searchWays();
    // The engine set of the readings on the calling thread.
    static TextEngine::Options callingThreadOptions();
    // BCP 47 tags of the installed languages; ["en-US"] when the engine reports none.
    static QStringList supportedLanguages();
    // Whether line a comes before line b (ReadingOrder with a row tolerance of 0.01, or half the smaller
    // line's height when that is less).
    static bool readingOrder(const Line &a, const Line &b);
    // The engine's codes for a request (an empty one: the user's locale language plus English).
    static QStringList engineLanguages(const QStringList &languages);
    // The engine set a recognition of these languages reads with.
    static TextEngine::Options engineOptions(const QStringList &languages, bool fast);

private:
    static std::optional<Result> read(const QImage &image, const TextEngine::Options &options,
                                      bool keepLineBreaks);
    static Result inReadingOrder(const QList<TextObservation> &observations, bool keepLineBreaks);
};

} // namespace quillo
