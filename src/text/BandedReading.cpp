// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/BandedReading.h"

#include "core/GreyRows.h"
#include "text/BandTeam.h"
#include "text/TextBands.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace quillo {

namespace {

// As TextBands: a single quiet row can lie inside a line (the tops of its capitals).
constexpr int minGap = 4;

// The middle of the lowest run of at least minGap blank rows in [from, to) of the buffer.
std::optional<int> lowestGap(const QImage &buffer, int from, int to)
{
    int run = 0;
    for (int row = to - 1; row >= from; --row) {
        if (TextBands::isBlankRow(buffer.constScanLine(row), buffer.width())) {
            ++run;
            continue;
        }
        if (run >= minGap)
            return row + 1 + run / 2;
        run = 0;
    }
    if (run >= minGap)
        return from + run / 2;
    return std::nullopt;
}

// A band of the page: the lines whose middle lies in page rows [ownFrom, ownUntil) are its own.
struct Band
{
    int top = 0;  // page row of the band's first row
    int rows = 0; // rows read as the band
    int ownFrom = 0;
    int ownUntil = 0;
};

QRectF onPage(const QRectF &box, const Band &band, int pageHeight)
{
    return {box.x(), (band.top + box.y() * band.rows) / pageHeight, box.width(),
            box.height() * band.rows / pageHeight};
}

void keepOwnLines(const QList<TextObservation> &lines, const Band &band, int pageHeight,
                  QList<TextObservation> &page)
{
    for (TextObservation line : lines) {
        const double middle = band.top + line.box.center().y() * band.rows;
        if (middle < band.ownFrom || middle >= band.ownUntil)
            continue;
        line.box = onPage(line.box, band, pageHeight);
        for (QRectF &unit : line.unitBoxes) {
            if (!unit.isEmpty())
                unit = onPage(unit, band, pageHeight);
        }
        page.append(std::move(line));
    }
}

// Cuts the page into bands and hands each to take with its picture (valid during the call only); false when
// the rows cannot be read or take refused.
bool cutBands(GreyRows &rows, int bandRows, const std::function<bool(const Band &, const QImage &)> &take)
{
    const int pageHeight = rows.height();
    bandRows = std::max(bandRows, 2 * BandedReading::overlapRows);
    QImage buffer(rows.width(), std::min(pageHeight, bandRows), QImage::Format_Grayscale8);
    if (buffer.isNull())
        return false;
    int top = 0;    // page row of the buffer's first row
    int filled = 0; // rows in the buffer
    int ownFrom = 0;
    while (top + filled < pageHeight) {
        const Result<int> read =
            rows.read(buffer.scanLine(filled), buffer.bytesPerLine(), buffer.height() - filled);
        if (!read || *read == 0)
            return false;
        filled += *read;
        const bool last = top + filled >= pageHeight;
        const std::optional<int> gap =
            last ? std::optional<int>(filled) : lowestGap(buffer, filled / 2, filled);
        // Without a gap the next band starts overlapRows before this one's end; each keeps its half of them.
        const int cut = gap.value_or(filled);
        const int next = gap ? cut : filled - BandedReading::overlapRows;
        const Band band{top, cut, ownFrom, gap ? top + cut : top + filled - BandedReading::overlapRows / 2};
        const QImage view(buffer.constBits(), buffer.width(), cut, buffer.bytesPerLine(),
                          QImage::Format_Grayscale8);
        if (!take(band, view))
            return false;
        if (last)
            break;
        std::memmove(buffer.scanLine(0), buffer.constScanLine(next),
                     size_t((filled - next) * buffer.bytesPerLine()));
        ownFrom = band.ownUntil;
        top += next;
        filled -= next;
    }
    return true;
}

} // namespace

std::optional<QList<TextObservation>> BandedReading::read(GreyRows &rows, const BandReader &readBand,
                                                          int bandRows)
{
    const int pageHeight = rows.height();
    QList<TextObservation> page;
    const bool read = cutBands(rows, bandRows, [&](const Band &band, const QImage &view) {
        const std::optional<QList<TextObservation>> lines = readBand(view);
        if (lines)
            keepOwnLines(*lines, band, pageHeight, page);
        return lines.has_value();
    });
    if (!read)
        return std::nullopt;
    return page;
}

std::optional<QList<TextObservation>> BandedReading::read(GreyRows &rows, const BandReader &readBand,
                                                          QThreadPool &helpers, int bandRows)
{
    const int pageHeight = rows.height();
    QList<Band> bands;
    BandTeam team(readBand, helpers);
    const bool cut = cutBands(rows, bandRows, [&](const Band &band, const QImage &view) {
        bands.append(band);
        return team.add(view.copy());
    });
    const std::optional<QList<QList<TextObservation>>> read = team.finish();
    if (!cut || !read)
        return std::nullopt;
    QList<TextObservation> page;
    for (qsizetype i = 0; i < bands.size(); ++i)
        keepOwnLines(read->at(i), bands[i], pageHeight, page);
    return page;
}

} // namespace quillo
