// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryThumbnailBuilder.h"

#include "history/HistoryThumbnail.h"
#include "imaging/BoxAverage.h"
#include "imaging/ImageOps.h"

#include <QColorSpace>

#include <algorithm>

namespace quillo {

HistoryThumbnailBuilder::HistoryThumbnailBuilder(QImage image)
    : m_image(std::move(image)), m_target(HistoryThumbnail::size(m_image.size())),
      m_rowsFromPass(BoxAverage::readsAsItLies(m_image.format()))
{
    if (m_target.isEmpty() || m_target == m_image.size())
        return;
    // A whole-number ratio (a 4K screen to 480 x 270) is one box average straight to the target, with no
    // smooth scale after it; otherwise the box brings the image to about twice the target first. Each block
    // is averaged on the thread that reports its rows: Qt's smooth scale of a full 4K image spreads over a
    // shared thread pool and, on a busy machine, took from 13 to 400 ms for the same image.
    const int whole = std::min(m_image.width() / m_target.width(), m_image.height() / m_target.height());
    if (whole >= 2 && m_image.width() / whole == m_target.width() &&
        m_image.height() / whole == m_target.height())
        m_box = whole;
    else
        m_box = std::max(m_image.width() / m_target.width(), m_image.height() / m_target.height()) / 2;
    if (m_box < 2) {
        m_box = 1;
        return;
    }
    if (!m_rowsFromPass)
        return; // converted whole in finish()
    allocateReduced();
}

bool HistoryThumbnailBuilder::allocateReduced()
{
    m_reduced = QImage(m_image.width() / m_box, m_image.height() / m_box, m_image.format());
    if (m_reduced.isNull())
        return false;
    m_reducedBits = m_reduced.bits();
    m_reducedRows.assign(size_t(m_reduced.height()), 0);
    return true;
}

void HistoryThumbnailBuilder::sourceRowsReady(int first, int end)
{
    if (m_reduced.isNull())
        return;
    const int firstOut = (std::max(first, 0) + m_box - 1) / m_box;
    const int endOut = std::min(m_reduced.height(), (std::max(end, 0) + m_box - 1) / m_box);
    if (firstOut >= endOut)
        return;
    // The other pass must not fail for the thumbnail's sake: rows left undone here are done in finish().
    try {
        reduce(firstOut, endOut);
    } catch (...) {
    }
}

void HistoryThumbnailBuilder::reduce(int firstOut, int endOut)
{
    // Rows are written through one pointer taken up front: QImage::scanLine counts detaches, which several
    // threads may not do at once.
    BoxAverage::reduceRows(m_image, m_box, m_reducedBits, m_reduced.bytesPerLine(), firstOut, endOut);
    std::fill(m_reducedRows.begin() + firstOut, m_reducedRows.begin() + endOut, char(1));
}

std::optional<QImage> HistoryThumbnailBuilder::finish()
{
    if (m_target.isEmpty())
        return std::nullopt;
    if (m_target == m_image.size())
        return m_image;
    if (m_box >= 2 && m_reduced.isNull()) {
        // A format that is not averaged as it lies: one converted copy, averaged here.
        if (!m_rowsFromPass)
            m_image = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (m_image.isNull() || !allocateReduced())
            return std::nullopt;
    }
    if (m_box >= 2) {
        // Rows no pass reported, in runs.
        for (int y = 0; y < m_reduced.height();) {
            if (m_reducedRows[size_t(y)]) {
                ++y;
                continue;
            }
            int end = y;
            while (end < m_reduced.height() && !m_reducedRows[size_t(end)])
                ++end;
            reduce(y, end);
            y = end;
        }
        m_reduced.setColorSpace(m_image.colorSpace());
    }
    const QImage &source = m_box >= 2 ? m_reduced : m_image;
    if (source.size() == m_target)
        return source;
    return ImageOps::resize(source, m_target.width(), m_target.height());
}

} // namespace quillo
