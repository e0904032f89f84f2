// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/BilinearCrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLO_CROP_AVX2 1
#endif

namespace quillo {

namespace {

// Sample positions along one axis: the first of two neighbours and the weight of the second, in 1/256.
struct Taps
{
    std::vector<int> index;
    std::vector<uint32_t> weight;
#ifdef __SSE2__
    // Each column's weights as the lanes that multiply its two neighbours (left four, right four), made
    // once for all rows.
    std::vector<std::array<short, 8>> lanes;
#endif
#ifdef QUILLO_CROP_AVX2
    // Eight columns whose neighbours all lie in the eight source pixels from the first one's left
    // neighbour (any zoom in): those are read at once and picked out in registers.
    // Kept small (the left neighbour's weights are made from the right's in registers), but laid out as
    // the lanes they become: widening them there would queue behind the two permutes on the same port.
    struct Block
    {
        int first = 0; // the first column's left neighbour
        bool near = false;
        std::array<int, 8> offset{};      // of each column's left neighbour from first
        std::array<uint32_t, 8> weight{}; // of each column's right neighbour, in both 16-bit halves
    };
    std::vector<Block> blocks;
#endif
};

Taps taps(double start, double extent, int count, int limit)
{
    Taps result;
    result.index.resize(std::size_t(count));
    result.weight.resize(std::size_t(count));
    const double step = extent / count;
    for (int i = 0; i < count; ++i) {
        const double at = std::clamp(start + (i + 0.5) * step - 0.5, 0.0, double(limit - 1));
        int base = int(std::floor(at));
        uint32_t weight = uint32_t(std::lround((at - base) * 256));
        if (weight == 256) {
            ++base;
            weight = 0;
        }
        if (base >= limit - 1) { // the last pixel has no right neighbour
            base = std::max(0, limit - 2);
            weight = limit > 1 ? 256 : 0;
        }
        result.index[std::size_t(i)] = base;
        result.weight[std::size_t(i)] = weight;
    }
#ifdef __SSE2__
    result.lanes.resize(std::size_t(count));
    for (std::size_t i = 0; i < std::size_t(count); ++i) {
        const auto weight = short(result.weight[i]);
        const auto keep = short(256 - result.weight[i]);
        result.lanes[i] = {keep, keep, keep, keep, weight, weight, weight, weight};
    }
#endif
    return result;
}

// Blends two pixels channel by channel, two channels at once in each half of the word.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t keep = 256 - weight;
    const uint32_t rb = (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight) >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight)) & 0xff00ff00u;
    return rb | ag;
}

#ifdef QUILLO_CROP_AVX2
// The same sums as the SSE2 loops below, eight pixels a step: the same pixels come out.
bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#define QUILLO_AVX2 __attribute__((target("avx2")))

inline long long neighbourPair(const uint32_t *row, const Taps &columns, int at)
{
    long long bits;
    std::memcpy(&bits, row + columns.index[std::size_t(at)], sizeof bits);
    return bits;
}

QUILLO_AVX2 inline __m128i columnLanes(const Taps &columns, int at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(columns.lanes[std::size_t(at)].data()));
}

// Columns at..at+3 as 16-bit channels: the low 128-bit lane holds at and at+1, the high one at+2 and at+3.
QUILLO_AVX2 inline __m256i blendFourAvx2(const uint32_t *row, const Taps &columns, int at)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pairs =
        _mm256_set_epi64x(neighbourPair(row, columns, at + 3), neighbourPair(row, columns, at + 2),
                          neighbourPair(row, columns, at + 1), neighbourPair(row, columns, at));
    const __m256i first =
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(pairs, zero),
                           _mm256_set_m128i(columnLanes(columns, at + 2), columnLanes(columns, at)));
    const __m256i second =
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(pairs, zero),
                           _mm256_set_m128i(columnLanes(columns, at + 3), columnLanes(columns, at + 1)));
    const __m256i a = _mm256_add_epi16(first, _mm256_srli_si256(first, 8));
    const __m256i b = _mm256_add_epi16(second, _mm256_srli_si256(second, 8));
    return _mm256_srli_epi16(_mm256_unpacklo_epi64(a, b), 8);
}

void prepareBlocks(Taps &columns, int limit)
{
    const std::size_t count = columns.index.size() / 8;
    columns.blocks.resize(count);
    for (std::size_t b = 0; b < count; ++b) {
        Taps::Block &block = columns.blocks[b];
        const int first = columns.index[b * 8];
        block.first = first;
        block.near = first + 8 <= limit && columns.index[b * 8 + 7] + 1 - first <= 7;
        if (!block.near)
            continue; // read column by column from the taps
        for (std::size_t j = 0; j < 8; ++j) {
            block.offset[j] = columns.index[b * 8 + j] - first;
            block.weight[j] = columns.weight[b * 8 + j] * 0x10001u;
        }
    }
}

// Blue and red, then green and alpha, of eight pixels each in its own 16-bit lane: each lane's blend of two
// channels (at most 255 * 256) fits its 16 bits, and no bytes are moved between lanes.
QUILLO_AVX2 inline __m256i blendLanesAvx2(__m256i a, __m256i b, __m256i keep, __m256i weight)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i blueRed = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, low), keep),
                                             _mm256_mullo_epi16(_mm256_and_si256(b, low), weight));
    const __m256i greenAlpha = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), keep),
                                                _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), weight));
    return _mm256_or_si256(_mm256_srli_epi16(blueRed, 8), _mm256_andnot_si256(low, greenAlpha));
}

// Eight columns from one read of the eight source pixels their neighbours lie in.
QUILLO_AVX2 inline __m256i blendNearAvx2(const uint32_t *row, const Taps::Block &block)
{
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + block.first));
    const __m256i offset = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block.offset.data()));
    const __m256i left = _mm256_permutevar8x32_epi32(source, offset);
    const __m256i right = _mm256_permutevar8x32_epi32(source, _mm256_add_epi32(offset, _mm256_set1_epi32(1)));
    // Keep is 256 less the weight, lane by lane.
    const __m256i weightLanes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block.weight.data()));
    const __m256i keepLanes = _mm256_sub_epi16(_mm256_set1_epi16(256), weightLanes);
    return blendLanesAvx2(left, right, keepLanes, weightLanes);
}

// Eight target columns a step. Answers the columns done.
QUILLO_AVX2 int scaleAcrossAvx2(const uint32_t *row, const Taps &columns, uint32_t *to)
{
    const int width = int(columns.index.size());
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const Taps::Block &block = columns.blocks[std::size_t(x / 8)];
        // Otherwise each column's pair is read on its own; the packed halves come out lane by lane and are
        // put back in column order.
        const __m256i packed =
            block.near ? blendNearAvx2(row, block)
                       : _mm256_permute4x64_epi64(_mm256_packus_epi16(blendFourAvx2(row, columns, x),
                                                                      blendFourAvx2(row, columns, x + 4)),
                                                  _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + x), packed);
    }
    return x;
}

QUILLO_AVX2 int blendDownAvx2(const uint32_t *top, const uint32_t *bottom, uint32_t weight, int width,
                              uint32_t *to)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000u));
    const __m256i keepLanes = _mm256_set1_epi16(short(256 - weight));
    const __m256i weightLanes = _mm256_set1_epi16(short(weight));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(top + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bottom + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + x),
                            _mm256_or_si256(blendLanesAvx2(a, b, keepLanes, weightLanes), alpha));
    }
    return x;
}
#endif

// One source row scaled across: each target column blends its two neighbours. Both neighbours are read
// at once, so the row needs at least two pixels (taps never point past its second-to-last pixel then).
void scaleAcross(const uint32_t *row, int rowWidth, const Taps &columns, uint32_t *to)
{
    const int width = int(columns.index.size());
    int x = 0;
#ifdef QUILLO_CROP_AVX2
    if (rowWidth > 1 && hasAvx2())
        x = scaleAcrossAvx2(row, columns, to);
#endif
#ifdef __SSE2__
    if (rowWidth > 1) {
        const __m128i zero = _mm_setzero_si128();
        // Low four lanes weigh the left neighbour's channels, high four the right one's; the two halves
        // summed give each channel's blend, at most 255 * 256, within 16 bits.
        const auto blendPair = [&](int at) {
            const auto i = std::size_t(at);
            const __m128i pair = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + columns.index[i])), zero);
            const __m128i products = _mm_mullo_epi16(
                pair, _mm_loadu_si128(reinterpret_cast<const __m128i *>(columns.lanes[i].data())));
            return _mm_add_epi16(products, _mm_srli_si128(products, 8));
        };
        for (; x + 4 <= width; x += 4) {
            const __m128i low = _mm_srli_epi16(_mm_unpacklo_epi64(blendPair(x), blendPair(x + 1)), 8);
            const __m128i high = _mm_srli_epi16(_mm_unpacklo_epi64(blendPair(x + 2), blendPair(x + 3)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), _mm_packus_epi16(low, high));
        }
    }
#endif
    for (; x < width; ++x) {
        const int i = columns.index[std::size_t(x)];
        to[x] = mix(row[i], row[std::min(i + 1, rowWidth - 1)], columns.weight[std::size_t(x)]);
    }
}

// Blends two scaled rows into an opaque target row.
void blendDown(const uint32_t *top, const uint32_t *bottom, uint32_t weight, int width, uint32_t *to)
{
    int x = 0;
#ifdef QUILLO_CROP_AVX2
    if (hasAvx2())
        x = blendDownAvx2(top, bottom, weight, width, to);
#endif
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i keepLanes = _mm_set1_epi16(short(256 - weight));
    const __m128i weightLanes = _mm_set1_epi16(short(weight));
    const auto half = [&](__m128i a, __m128i b) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keepLanes), _mm_mullo_epi16(b, weightLanes)),
                              8);
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(top + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bottom + x));
        const __m128i low = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x),
                         _mm_or_si128(_mm_packus_epi16(low, high), alpha));
    }
#endif
    for (; x < width; ++x)
        to[x] = mix(top[x], bottom[x], weight) | 0xff000000u;
}

// The source rows scaled across, two kept at a time: target rows walk down the source, so each source row
// is scaled once however many target rows it feeds.
class ScaledRows
{
public:
    ScaledRows(const QImage &source, const Taps &columns) : m_source(source), m_columns(columns)
    {
        for (auto &line : m_lines)
            line.resize(columns.index.size());
    }

    // The scaled row, keeping the one of row other in place.
    const uint32_t *row(int sourceRow, int other)
    {
        for (std::size_t slot = 0; slot < 2; ++slot)
            if (m_rows[slot] == sourceRow)
                return m_lines[slot].data();
        const std::size_t slot = m_rows[0] == other ? 1 : 0;
        scaleAcross(reinterpret_cast<const uint32_t *>(m_source.constScanLine(sourceRow)), m_source.width(),
                    m_columns, m_lines[slot].data());
        m_rows[slot] = sourceRow;
        return m_lines[slot].data();
    }

private:
    const QImage &m_source;
    const Taps &m_columns;
    std::array<std::vector<uint32_t>, 2> m_lines;
    std::array<int, 2> m_rows{-1, -1};
};

} // namespace

struct BilinearCrop::Plan
{
    Plan(const QImage &source, const QRectF &rect, QSize targetSize)
        : source(source), whole(rect.toRect()),
          wholeCopy(!source.isNull() && QRectF(whole) == rect && whole.size() == targetSize &&
                    source.rect().contains(whole)),
          empty(source.isNull() || targetSize.isEmpty() || rect.isEmpty())
    {
        if (empty || wholeCopy)
            return;
        columns = taps(rect.x(), rect.width(), targetSize.width(), source.width());
#ifdef QUILLO_CROP_AVX2
        if (hasAvx2())
            prepareBlocks(columns, source.width());
#endif
        rows = taps(rect.y(), rect.height(), targetSize.height(), source.height());
        scaled.emplace(source, columns);
    }

    const QImage &source;
    const QRect whole;
    const bool wholeCopy;
    const bool empty;
    Taps columns;
    Taps rows;
    std::optional<ScaledRows> scaled;
};

BilinearCrop::BilinearCrop(const QImage &source, const QRectF &rect, QSize targetSize)
    : m_plan(std::make_unique<Plan>(source, rect, targetSize))
{
}

BilinearCrop::~BilinearCrop() = default;

bool BilinearCrop::isWholeCopy() const
{
    return m_plan->wholeCopy;
}

QPoint BilinearCrop::wholeOrigin() const
{
    return m_plan->whole.topLeft();
}

void BilinearCrop::draw(const QImage &source, const QRectF &rect, QImage &target)
{
    if (target.isNull())
        return;
    BilinearCrop(source, rect, target.size()).drawRows(0, target);
}

void BilinearCrop::drawRows(int firstRow, QImage &band)
{
    Plan &plan = *m_plan;
    if (plan.empty || band.isNull())
        return;
    const int width = band.width();
    const int height = band.height();
    const QImage &source = plan.source;
    if (plan.wholeCopy) {
        for (int y = 0; y < height; ++y) {
            const auto *from =
                reinterpret_cast<const uint32_t *>(source.constScanLine(plan.whole.y() + firstRow + y)) +
                plan.whole.x();
            auto *to = reinterpret_cast<uint32_t *>(band.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = from[x] | 0xff000000u;
        }
        return;
    }
    // Across first, then down: scaling across is the costly half (two neighbours gathered for every
    // column), and a zoomed crop has fewer source rows than target rows.
    for (int y = 0; y < height; ++y) {
        const auto at = std::size_t(firstRow + y);
        const int row = plan.rows.index[at];
        const uint32_t weight = plan.rows.weight[at];
        const int below = std::min(row + 1, source.height() - 1);
        const uint32_t *top = plan.scaled->row(row, weight ? below : row);
        const uint32_t *bottom = weight ? plan.scaled->row(below, row) : top;
        blendDown(top, bottom, weight, width, reinterpret_cast<uint32_t *>(band.scanLine(y)));
    }
}

} // namespace quillo
