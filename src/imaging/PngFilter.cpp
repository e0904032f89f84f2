// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PngFilter.h"

#include <cstring>
#include <utility>

// The filters are plain byte loops written so the compiler can vectorise them (the build compiles this
// file at -O3); they are the largest part of the encoder's time after deflate.

namespace quillo {

namespace {

using Type = PngFilter::Type;

// Candidates are filtered and costed in pieces of this many bytes, so a candidate that is already
// worse than the best one stops early. Up, tried first on every row, goes in long pieces; the others in
// short ones, so that the flat stretches inside a row (a backdrop's margins around a screenshot) are found.
constexpr qsizetype upPieceBytes = 1024;
constexpr qsizetype pieceBytes = 256;

// 16-bit arithmetic throughout (|a + b - 2c| <= 510) lets the compiler use eight lanes per register.
inline uchar paethPredictor(qint16 a, qint16 b, qint16 c)
{
    const qint16 pa = qint16(b > c ? b - c : c - b);
    const qint16 pb = qint16(a > c ? a - c : c - a);
    const qint16 sum = qint16(a + b - 2 * c);
    const qint16 pc = qint16(sum < 0 ? -sum : sum);
    const qint16 bc = pb <= pc ? b : c;
    return uchar((pa <= pb && pa <= pc) ? a : bc);
}

// Filters bytes [begin, end) of a row; begin is either 0 or at least Bpp.
template <int Bpp, Type T>
void filterRange(const uchar *__restrict row, const uchar *__restrict previous, uchar *__restrict out,
                 qsizetype begin, qsizetype end)
{
    if (begin == 0) {
        // The first pixel has no left neighbour (and so no upper-left one): both read as 0.
        for (qsizetype i = 0; i < Bpp && i < end; ++i) {
            switch (T) {
            case Type::none:
            case Type::sub:
                out[i] = row[i];
                break;
            case Type::up:
            case Type::paeth:
                out[i] = uchar(row[i] - previous[i]);
                break;
            case Type::average:
                out[i] = uchar(row[i] - (previous[i] >> 1));
                break;
            }
        }
        begin = Bpp;
    }
    for (qsizetype i = begin; i < end; ++i) {
        switch (T) {
        case Type::none:
            out[i] = row[i];
            break;
        case Type::sub:
            out[i] = uchar(row[i] - row[i - Bpp]);
            break;
        case Type::up:
            out[i] = uchar(row[i] - previous[i]);
            break;
        case Type::average:
            out[i] = uchar(row[i] - ((unsigned(row[i - Bpp]) + previous[i]) >> 1));
            break;
        case Type::paeth:
            out[i] = uchar(row[i] - paethPredictor(row[i - Bpp], previous[i], previous[i - Bpp]));
            break;
        }
    }
}

// Sum of the residuals read as signed bytes, by magnitude.
quint64 cost(const uchar *__restrict filtered, qsizetype begin, qsizetype end)
{
    quint32 total = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const uchar v = filtered[i];
        total += v < 128 ? v : 256u - v;
    }
    return total;
}

qsizetype zeros(const uchar *__restrict filtered, qsizetype n)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < n; ++i)
        count += filtered[i] == 0;
    return count;
}

// Whether bytes [begin, end) repeat the pixel to their left and equal the row above, which then repeats its
// left pixel too (one colour continued from above and from the left: the inside of a flat area). Two
// memory comparisons, far cheaper than a filter that would find the same.
inline bool isFlatUnderFlat(const uchar *row, const uchar *previous, qsizetype begin, qsizetype end, int bpp)
{
    const size_t size = size_t(end - begin);
    return std::memcmp(row + begin, row + begin - bpp, size) == 0 &&
           std::memcmp(row + begin - bpp, previous + begin - bpp, size + size_t(bpp)) == 0;
}

// Filters a whole row and answers its cost, or stops with a cost of at least limit once it is reached.
template <int Bpp, Type T>
quint64 filterCosted(const uchar *row, const uchar *previous, qsizetype n, uchar *out, quint64 limit)
{
    constexpr qsizetype piece = T == Type::up ? upPieceBytes : pieceBytes;
    quint64 total = 0;
    for (qsizetype begin = 0; begin < n; begin += piece) {
        const qsizetype end = std::min(n, begin + piece);
        if (T != Type::none && T != Type::up && begin >= Bpp &&
            isFlatUnderFlat(row, previous, begin, end, Bpp)) {
            // Every predictor but None gives the pixel itself: all residuals are 0, so the filter is skipped.
            std::memset(out + begin, 0, size_t(end - begin));
            continue;
        }
        filterRange<Bpp, T>(row, previous, out, begin, end);
        total += cost(out, begin, end);
        if (total >= limit)
            return total;
    }
    return total;
}

template <int Bpp>
quint64 filterCosted(Type type, const uchar *row, const uchar *previous, qsizetype n, uchar *out,
                     quint64 limit)
{
    switch (type) {
    case Type::none:
        return filterCosted<Bpp, Type::none>(row, previous, n, out, limit);
    case Type::sub:
        return filterCosted<Bpp, Type::sub>(row, previous, n, out, limit);
    case Type::up:
        return filterCosted<Bpp, Type::up>(row, previous, n, out, limit);
    case Type::average:
        return filterCosted<Bpp, Type::average>(row, previous, n, out, limit);
    case Type::paeth:
        return filterCosted<Bpp, Type::paeth>(row, previous, n, out, limit);
    }
    return limit;
}

quint64 filterCosted(int bytesPerPixel, Type type, const uchar *row, const uchar *previous, qsizetype n,
                     uchar *out, quint64 limit)
{
    return bytesPerPixel == 3 ? filterCosted<3>(type, row, previous, n, out, limit)
                              : filterCosted<4>(type, row, previous, n, out, limit);
}

// Unfilters one row; the first pixel reads its missing left neighbours as 0. Each byte depends on the one a
// pixel to its left, so only none and up vectorise; the other loops keep a pixel's channels together.
template <int Bpp, Type T>
void undoRange(const uchar *__restrict filtered, const uchar *__restrict previous, uchar *__restrict out,
               qsizetype n)
{
    switch (T) {
    case Type::none:
        std::memcpy(out, filtered, size_t(n));
        return;
    case Type::up:
        for (qsizetype i = 0; i < n; ++i)
            out[i] = uchar(filtered[i] + previous[i]);
        return;
    case Type::sub:
        for (qsizetype i = 0; i < Bpp && i < n; ++i)
            out[i] = filtered[i];
        for (qsizetype i = Bpp; i < n; ++i)
            out[i] = uchar(filtered[i] + out[i - Bpp]);
        return;
    case Type::average:
        for (qsizetype i = 0; i < Bpp && i < n; ++i)
            out[i] = uchar(filtered[i] + (previous[i] >> 1));
        for (qsizetype i = Bpp; i < n; ++i)
            out[i] = uchar(filtered[i] + ((unsigned(out[i - Bpp]) + previous[i]) >> 1));
        return;
    case Type::paeth:
        for (qsizetype i = 0; i < Bpp && i < n; ++i)
            out[i] = uchar(filtered[i] + previous[i]);
        for (qsizetype i = Bpp; i < n; ++i)
            out[i] = uchar(filtered[i] + paethPredictor(out[i - Bpp], previous[i], previous[i - Bpp]));
        return;
    }
}

template <int Bpp>
void undoRow(Type type, const uchar *filtered, const uchar *previous, uchar *out, qsizetype n)
{
    switch (type) {
    case Type::none:
        return undoRange<Bpp, Type::none>(filtered, previous, out, n);
    case Type::sub:
        return undoRange<Bpp, Type::sub>(filtered, previous, out, n);
    case Type::up:
        return undoRange<Bpp, Type::up>(filtered, previous, out, n);
    case Type::average:
        return undoRange<Bpp, Type::average>(filtered, previous, out, n);
    case Type::paeth:
        return undoRange<Bpp, Type::paeth>(filtered, previous, out, n);
    }
}

} // namespace

PngFilter::PngFilter(int bytesPerPixel, qsizetype rowBytes)
    : m_bytesPerPixel(bytesPerPixel), m_rowBytes(rowBytes), m_zeros(size_t(rowBytes), 0),
      m_candidate(size_t(rowBytes))
{
}

void PngFilter::apply(Type type, int bytesPerPixel, const uchar *row, const uchar *previous,
                      qsizetype rowBytes, uchar *out)
{
    filterCosted(bytesPerPixel, type, row, previous, rowBytes, out, ~quint64(0));
}

void PngFilter::undo(Type type, int bytesPerPixel, const uchar *filtered, const uchar *previous,
                     qsizetype rowBytes, uchar *out)
{
    if (bytesPerPixel == 3)
        undoRow<3>(type, filtered, previous, out, rowBytes);
    else
        undoRow<4>(type, filtered, previous, out, rowBytes);
}

PngFilter::Choice PngFilter::filterRow(const uchar *row, const uchar *previous, uchar *out)
{
    // Up first: a row equal to the one above (flat areas, repeated panels) costs nothing and ends the
    // search. Sub next for runs of one colour; the rest only when neither is free.
    static constexpr Type order[] = {Type::up, Type::sub, Type::paeth, Type::average, Type::none};
    const uchar *above = previous ? previous : m_zeros.data();
    uchar *best = out + 1;
    uchar *candidate = m_candidate.data();
    quint64 bestCost = ~quint64(0);
    Type bestType = Type::none;
    for (const Type type : order) {
        if (!previous && (type == Type::up || type == Type::paeth))
            continue; // without a row above they equal none and sub
        const quint64 candidateCost =
            filterCosted(m_bytesPerPixel, type, row, above, m_rowBytes, candidate, bestCost);
        if (candidateCost < bestCost) {
            std::swap(best, candidate);
            bestCost = candidateCost;
            bestType = type;
        }
        if (bestCost == 0)
            break;
    }
    if (best != out + 1)
        std::memcpy(out + 1, best, size_t(m_rowBytes));
    out[0] = uchar(bestType);
    return {bestType, bestCost, bestCost == 0 ? m_rowBytes : zeros(out + 1, m_rowBytes)};
}

} // namespace quillo
