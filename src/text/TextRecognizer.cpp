// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextRecognizer.h"

#include "text/BandedReading.h"
#include "text/OcrLanguages.h"
#include "text/ReadingOrder.h"
#include "text/ReadingUnion.h"
#include "text/StoppableGreyRows.h"
#include "text/TextEngine.h"

#include <QImage>
#include <QLocale>

namespace quillo {

QStringList TextRecognizer::engineLanguages(const QStringList &languages)
{
    return OcrLanguages::codesFor(languages, QLocale().name(), TextEngine::installedLanguages());
}

std::optional<TextRecognizer::Result>
TextRecognizer::recognize(const QImage &image, bool fast, const QStringList &languages, bool keepLineBreaks)
{
    return read(image, engineOptions(languages, fast), keepLineBreaks);
}

std::optional<TextRecognizer::Result> TextRecognizer::recognizeOnCallingThread(const QImage &image)
{
    return read(image, callingThreadOptions(), true);
}

QList<TextEngine::Options> TextRecognizer::searchWays()
{
    const TextEngine::Options options = callingThreadOptions();
    TextEngine::Options regions = options;
    regions.textRegions = true;
    TextEngine::Options pageLayout = options;
    pageLayout.pageLayout = true;
    TextEngine::Options enlarged = options;
    enlarged.scale = 2;
    return {options, regions, pageLayout, enlarged};
}

std::optional<TextRecognizer::Result>
TextRecognizer::recognizeOnCallingThread(GreyRows &rows, const std::atomic<bool> &stop, QThreadPool *helpers)
{
    return recognizeOnCallingThread(rows, stop, helpers, searchWays());
}

std::optional<TextRecognizer::Result>
TextRecognizer::recognizeOnCallingThread(GreyRows &rows, const std::atomic<bool> &stop, QThreadPool *helpers,
                                         const QList<TextEngine::Options> &ways)
{
    const BandedReading::BandReader readBand =
        [&](const QImage &band) -> std::optional<QList<TextObservation>> {
        QList<TextObservation> joined;
        for (const TextEngine::Options &way : ways) {
            const std::optional<QList<TextObservation>> lines = TextEngine::read(band, way, &stop);
            if (!lines)
                return std::nullopt;
            joined = ReadingUnion::join(std::move(joined), *lines);
        }
        return joined;
    };
    StoppableGreyRows stoppable(rows, stop);
    const std::optional<QList<TextObservation>> observations =
        helpers ? BandedReading::read(stoppable, readBand, *helpers)
                : BandedReading::read(stoppable, readBand);
    if (!observations)
        return std::nullopt;
    return inReadingOrder(*observations, true);
}

TextEngine::Options TextRecognizer::callingThreadOptions()
{
    TextEngine::Options options = engineOptions({}, false);
    options.callingThreadOnly = true;
    return options;
}

std::optional<TextRecognizer::Result>
TextRecognizer::read(const QImage &image, const TextEngine::Options &options, bool keepLineBreaks)
{
    const std::optional<QList<TextObservation>> observations = TextEngine::read(image, options);
    if (!observations)
        return std::nullopt;
    return inReadingOrder(*observations, keepLineBreaks);
}

TextRecognizer::Result TextRecognizer::inReadingOrder(const QList<TextObservation> &observations,
                                                      bool keepLineBreaks)
{
    Result result;
    for (const TextObservation &observation : observations)
        result.lines.append({observation.text, observation.box});
    ReadingOrder::sort(result.lines, &TextRecognizer::readingOrder);
    QStringList texts;
    for (const Line &line : std::as_const(result.lines))
        texts << line.text;
    result.text = texts.join(keepLineBreaks ? QStringLiteral("\n") : QStringLiteral(" "));
    return result;
}

bool TextRecognizer::readingOrder(const Line &a, const Line &b)
{
    return ReadingOrder::before(a.box, b.box, ReadingOrder::lineTolerance(a.box, b.box));
}

TextEngine::Options TextRecognizer::engineOptions(const QStringList &languages, bool fast)
{
    return {engineLanguages(languages), !fast};
}

QStringList TextRecognizer::supportedLanguages()
{
    QStringList tags;
    for (const QString &code : TextEngine::installedLanguages()) {
        const std::optional<QString> tag = OcrLanguages::tagForCode(code);
        if (tag && !tags.contains(*tag))
            tags << *tag;
    }
    return tags.isEmpty() ? QStringList{QStringLiteral("en-US")} : tags;
}

} // namespace quillo
