// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextObservation.h"

#include <QList>

#include <functional>
#include <optional>

class QImage;
class QThreadPool;

namespace quillo {

class GreyRows;

// Reads a page band by band from its rows, so that a tall page is never whole in memory: each band (at most
// bandRows rows) ends in the middle of the lowest blank gap of its lower half, so no line is cut and no row
// is read twice. A band without such a gap ends where it is full and the next one starts overlapRows
// earlier; a line found in both is kept from the band that holds its middle further from an edge.
class BandedReading
{
public:
    static constexpr int defaultBandRows = 2048;
    static constexpr int overlapRows = 256;

    // The lines of one band (a Format_Grayscale8 image), boxes normalised to that band; nothing on failure.
    using BandReader = std::function<std::optional<QList<TextObservation>>(const QImage &band)>;

    BandedReading() = delete;

    // Every band's lines, boxes normalised to the whole page, top band first; nothing when the rows cannot
    // be read (a damaged file) or a band's reading fails.
    static std::optional<QList<TextObservation>> read(GreyRows &rows, const BandReader &readBand,
                                                      int bandRows = defaultBandRows);
    // The same lines, the bands read at once on the calling thread and on the threads of helpers free at the
    // start (BandTeam), at their priority; readBand is called on several threads at once.
    static std::optional<QList<TextObservation>> read(GreyRows &rows, const BandReader &readBand,
                                                      QThreadPool &helpers, int bandRows = defaultBandRows);
};

} // namespace quillo
