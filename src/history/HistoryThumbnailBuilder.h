// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

namespace quillo {

// A thumbnail (see HistoryThumbnail) made alongside another pass over the same image: the box average, which
// reads every source pixel, runs on the rows another pass reports as it goes, while they are still in the
// cache; finish() does what is left. The pixels equal HistoryThumbnail::make's however the rows are reported.
class HistoryThumbnailBuilder
{
public:
    explicit HistoryThumbnailBuilder(QImage image);

    // Averages every thumbnail row whose source rows start in [first, end). Several threads may call it at
    // once for rows that do not overlap; each source row is reported at most once.
    void sourceRowsReady(int first, int end);
    // The thumbnail, once no other thread reports rows any more; none as HistoryThumbnail::make answers none.
    std::optional<QImage> finish();

private:
    bool allocateReduced();
    void reduce(int firstOut, int endOut);

    QImage m_image;
    QSize m_target;
    int m_box = 1;               // source pixels per side of each averaged block; 1: no box average
    bool m_rowsFromPass = false; // the image's format is averaged as it lies, so reported rows can be used
    QImage m_reduced;
    uchar *m_reducedBits = nullptr;
    std::vector<char> m_reducedRows; // one flag per row of m_reduced; threads write disjoint elements
};

} // namespace quillo
