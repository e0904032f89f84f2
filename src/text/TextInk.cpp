// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextInk.h"

#include "imaging/ImageOps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillo {

namespace {

// A blank between words is a glyph's width of paper and more; the gap inside a word, beside a narrow
// glyph (".", "i"), stays under this share of it.
constexpr double blankShare = 0.8;
// Less paper than this share of a glyph between two glyphs is no blank, whatever the reader saw there.
constexpr double inkedBlankShare = 0.5;
// Paper that differs by less than this is paper still (a smoothed background, compression).
constexpr int paperTolerance = 10;

} // namespace

TextInk::TextInk(const QImage &picture) : m_grey(ImageOps::grey(picture)) {}

QRect TextInk::pixels(const QRectF &box) const
{
    const int width = m_grey.width();
    const int height = m_grey.height();
    const int left = std::clamp(int(std::floor(box.left() * width)), 0, width);
    const int top = std::clamp(int(std::floor(box.top() * height)), 0, height);
    const int right = std::clamp(int(std::ceil(box.right() * width)), 0, width);
    const int bottom = std::clamp(int(std::ceil(box.bottom() * height)), 0, height);
    return QRect(left, top, right - left, bottom - top);
}

QRectF TextInk::normalised(const QRect &rect) const
{
    const double width = m_grey.width();
    const double height = m_grey.height();
    return QRectF(rect.x() / width, rect.y() / height, rect.width() / width, rect.height() / height);
}

double TextInk::glyphWidth(const TextObservation &line) const
{
    // The reader joins a run of blanks into one, so this errs wide, which only widens a blank's gap.
    return line.text.isEmpty() ? 0 : line.box.width() * m_grey.width() / double(line.text.size());
}

int TextInk::blankGap(const TextObservation &line) const
{
    // In proportional text a blank is narrower than the average glyph: the blanks the reader saw on the
    // line (the gaps between the glyphs either side of them) bound it too. Some of those are blanks the
    // reader put inside a token, where only the glyphs' bearings part them: gaps under half a glyph are
    // left out (a proportional font's blank is more), and the median of the rest is taken.
    const double glyph = glyphWidth(line);
    QList<double> gaps;
    for (qsizetype i = 1; i + 1 < line.unitBoxes.size(); ++i) {
        const QRectF &before = line.unitBoxes.at(i - 1);
        const QRectF &after = line.unitBoxes.at(i + 1);
        const double gap = (after.left() - before.right()) * m_grey.width();
        if (line.unitBoxes.at(i).isEmpty() && !before.isEmpty() && !after.isEmpty() &&
            gap >= inkedBlankShare * glyph)
            gaps.append(gap);
    }
    double blank = blankShare * glyph;
    if (!gaps.isEmpty()) {
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        blank = std::min(blank, 0.75 * gaps.at(gaps.size() / 2));
    }
    return std::max(2, int(blank));
}

TextInk::Rows TextInk::rowsOf(const TextObservation &line) const
{
    const QRect box = pixels(line.box);
    Rows rows{box.top(), box.top() + box.height(), 0, 255};
    if (box.isEmpty())
        return rows;
    const QImage &g = m_grey;
    // The paper is the commonest grey of the line's box: text leaves most of it.
    std::array<int, 256> counts{};
    for (int y = rows.top; y < rows.bottom; ++y) {
        const uchar *row = g.constScanLine(y);
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[row[x]];
    }
    rows.paper = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    int contrast = 0;
    for (int level = 0; level < 256; ++level) {
        if (counts[level])
            contrast = std::max(contrast, std::abs(level - rows.paper));
    }
    // Ink is what lies well away from the paper: a smoothed glyph's faint edge is not.
    if (contrast >= 2 * paperTolerance)
        rows.threshold = std::max(paperTolerance, contrast * 2 / 5);
    return rows;
}

bool TextInk::inkAt(const Rows &rows, int x) const
{
    const QImage &g = m_grey;
    for (int y = rows.top; y < rows.bottom; ++y) {
        if (std::abs(g.constScanLine(y)[x] - rows.paper) > rows.threshold)
            return true;
    }
    return false;
}

QRectF TextInk::toBlanks(const TextObservation &line, const QRectF &box, bool left) const
{
    if (isNull() || box.isEmpty())
        return box;
    const Rows rows = rowsOf(line);
    const QRect start = pixels(box);
    if (rows.bottom <= rows.top || start.isEmpty())
        return box;
    const int blank = blankGap(line);
    const int width = m_grey.width();
    int right = start.right();
    for (int x = right + 1, gap = 0; x < width && gap <= blank && !solidAt(rows, x); ++x) {
        if (inkAt(rows, x)) {
            right = x;
            gap = 0;
        } else {
            ++gap;
        }
    }
    int from = start.left();
    if (left) {
        for (int x = from - 1, gap = 0; x >= 0 && gap <= blank && !solidAt(rows, x); --x) {
            if (inkAt(rows, x)) {
                from = x;
                gap = 0;
            } else {
                ++gap;
            }
        }
    }
    return box.united(normalised(QRect(QPoint(from, start.top()), QPoint(right, start.bottom()))));
}

bool TextInk::solidAt(const Rows &rows, int x) const
{
    // Half a row more above and below: a tall glyph ("l", "|") fills its own line's rows, never the paper
    // between the lines too.
    const QImage &g = m_grey;
    const int half = (rows.bottom - rows.top) / 2;
    const int top = std::max(0, rows.top - half);
    const int bottom = std::min(g.height(), rows.bottom + half);
    int off = 0;
    for (int y = top; y < bottom; ++y)
        off += std::abs(g.constScanLine(y)[x] - rows.paper) > paperTolerance;
    return off * 20 >= (bottom - top) * 19;
}

bool TextInk::reachesRightEdge(const TextObservation &line) const
{
    if (isNull())
        return false;
    const Rows rows = rowsOf(line);
    const QRect box = pixels(line.box);
    if (rows.bottom <= rows.top || box.isEmpty())
        return false;
    const QImage &g = m_grey;
    const int room = int(std::ceil(2 * glyphWidth(line)));
    // From the line's ink as the picture shows it: the reader may lose the last glyphs of a row.
    const QRect inked = pixels(toBlanks(line, line.box, false));
    const int end = std::max(box.left() + box.width(), inked.left() + inked.width());
    bool paperSeen = false;
    for (int x = end; x < std::min(m_grey.width(), end + room); ++x) {
        // A column of another colour down the whole row is the block's border; some ink after paper is a
        // word (before any paper, the last glyph's smoothed edge).
        if (solidAt(rows, x))
            return true;
        int off = 0;
        for (int y = rows.top; y < rows.bottom; ++y)
            off += std::abs(g.constScanLine(y)[x] - rows.paper) > paperTolerance;
        if (off && paperSeen)
            return false;
        paperSeen = paperSeen || !off;
    }
    return end + room >= m_grey.width();
}

QRectF TextInk::firstWord(const TextObservation &line) const
{
    const QRect box = pixels(line.box);
    if (isNull() || box.isEmpty())
        return {};
    const Rows rows = rowsOf(line);
    // The reader may lose the first glyphs of a row: its first ink is looked for a little before its box.
    const int glyph = int(std::ceil(glyphWidth(line)));
    // A window's border there is no glyph.
    int x = std::max(0, box.left() - 2 * glyph);
    while (x <= box.right() && (!inkAt(rows, x) || solidAt(rows, x)))
        ++x;
    if (x > box.right())
        return {};
    return toBlanks(line, normalised(QRect(x, rows.top, 1, rows.bottom - rows.top)), false);
}

QRectF TextInk::blockBelow(const TextObservation &line, double stopAt) const
{
    const QRect box = pixels(line.box);
    if (isNull() || box.isEmpty())
        return {};
    const Rows rows = rowsOf(line);
    const QImage &g = m_grey;
    const int glyph = std::max(1, int(std::ceil(glyphWidth(line))));
    const int rowHeight = std::max(1, box.height());
    const int left = std::max(0, box.left() - glyph);
    // A key's lines are 64 to 70 characters: columns much further right belong to something else.
    const int right = std::min(m_grey.width(), box.left() + 72 * glyph);
    const int last = std::min(m_grey.height(), int(std::ceil(stopAt * m_grey.height())));
    const auto rowHasInk = [&](int y) {
        const uchar *row = g.constScanLine(y);
        for (int x = left; x < right; ++x) {
            if (std::abs(row[x] - rows.paper) > rows.threshold)
                return true;
        }
        return false;
    };
    int top = box.top() + box.height();
    while (top < last && !rowHasInk(top) && top - box.bottom() <= rowHeight)
        ++top;
    if (top >= last || !rowHasInk(top))
        return {};
    int bottom = top;
    for (int y = top, gap = 0; y < last && gap <= rowHeight; ++y) {
        if (rowHasInk(y)) {
            bottom = y;
            gap = 0;
        } else {
            ++gap;
        }
    }
    // The block's right end: its ink from the left on, up to a gap of three glyphs.
    int end = left;
    for (int x = left, gap = 0; x < right && gap <= 3 * glyph; ++x) {
        bool ink = false;
        for (int y = top; y <= bottom && !ink; ++y)
            ink = std::abs(g.constScanLine(y)[x] - rows.paper) > rows.threshold;
        if (ink) {
            end = x;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return normalised(QRect(QPoint(left, top), QPoint(end, bottom)));
}

} // namespace quillo
