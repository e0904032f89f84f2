// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrolling/Stitcher.h"

#include "core/BandWorkers.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace quillo {

namespace {

constexpr QImage::Format bitmapFormat = QImage::Format_RGBA8888_Premultiplied;

// One pixel of a frame (a 32-bit word, R in the low byte) into a strip row of three or four bytes a pixel.
inline uchar *putPixel(quint32 pixel, int pixelBytes, uchar *out)
{
    if (pixelBytes == 4) {
        std::memcpy(out, &pixel, 4);
        return out + 4;
    }
    out[0] = uchar(pixel);
    out[1] = uchar(pixel >> 8);
    out[2] = uchar(pixel >> 16);
    return out + 3;
}

void copyRow(const quint32 *row, int width, int pixelBytes, uchar *out)
{
    if (pixelBytes == 4) {
        std::memcpy(out, row, std::size_t(width) * 4);
        return;
    }
    for (int x = 0; x < width; ++x)
        out = putPixel(row[x], 3, out);
}

// A row whose pixels that did not change at their place between two frames take what the next frame shows
// for that content after the shift (moved), so that a static overlay is not repeated down the picture.
void fixRow(const quint32 *mine, const quint32 *same, const quint32 *moved, int width, int pixelBytes,
            uchar *out)
{
    const auto channel = [](quint32 pixel, int byte) { return int((pixel >> (8 * byte)) & 0xff); };
    for (int x = 0; x < width; ++x) {
        const int change = std::abs(channel(mine[x], 0) - channel(same[x], 0)) +
                           std::abs(channel(mine[x], 1) - channel(same[x], 1)) +
                           std::abs(channel(mine[x], 2) - channel(same[x], 2));
        out = putPixel(change <= 6 ? moved[x] : mine[x], pixelBytes, out);
    }
}

// The shift search compares up to a thousand shifts of hundreds of rows per frame: sixteen samples at a
// time where the processor can (SSE2's sum of absolute differences), which keeps a step of a 1920-pixel-wide
// region within a few milliseconds.
int64_t rowDifference(const uint8_t *a, const uint8_t *b, int samples)
{
    int64_t sum = 0;
    int k = 0;
#if defined(__SSE2__)
    __m128i total = _mm_setzero_si128();
    for (; k + 16 <= samples; k += 16) {
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + k));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + k));
        total = _mm_add_epi64(total, _mm_sad_epu8(left, right));
    }
    sum = _mm_cvtsi128_si64(total) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total));
#endif
    for (; k < samples; ++k)
        sum += std::abs(int(a[k]) - int(b[k]));
    return sum;
}

// Two rows show the same thing when they differ by at most one step of luma per sample on average.
bool sameRow(const Stitcher::RowSignatures &next, int y, const Stitcher::RowSignatures &last, int lastY)
{
    if (next.samples == 0 || last.samples == 0)
        return true;
    return rowDifference(next.row(y), last.row(lastY), std::min(next.samples, last.samples)) <= next.samples;
}

// Leading rows of next that are the same as last's at the same place, counted from the top (step 1) or from
// the bottom (step -1), at most cap.
int unchangedRows(const Stitcher::RowSignatures &last, const Stitcher::RowSignatures &next, int cap, bool top)
{
    const int n = next.rows();
    int count = 0;
    while (count < cap) {
        const int y = top ? count : n - 1 - count;
        if (!sameRow(next, y, last, y))
            break;
        ++count;
    }
    return count;
}

// Mean row difference of next's rows y = from, from + 2, ... (y + shift < end) against last's rows y + shift;
// none when abandoned because its running mean went above best from the 8th row on. count: rows compared.
std::optional<int64_t> meanDifference(const Stitcher::RowSignatures &last,
                                      const Stitcher::RowSignatures &next, int from, int end, int shift,
                                      int64_t best, int &count)
{
    const int samples = std::min(next.samples, last.samples);
    int64_t sum = 0;
    count = 0;
    for (int y = from; y + shift < end; y += 2) {
        sum += rowDifference(next.row(y), last.row(y + shift), samples);
        ++count;
        if (count >= 8 && sum / count > best)
            return std::nullopt;
    }
    return count > 0 ? sum / count : 0;
}

// A bitmap's rows as an image that shares the bitmap's bytes: nothing to allocate, so it cannot fail.
QImage rowsOf(const ImageOps::Bitmap &bitmap, int lo, int hi)
{
    const qsizetype rowBytes = qsizetype(bitmap.width) * 4;
    auto *owner = new QByteArray(bitmap.data);
    QImage image(
        reinterpret_cast<const uchar *>(owner->constData()) + rowBytes * lo, bitmap.width, hi - lo, rowBytes,
        bitmapFormat, [](void *data) { delete static_cast<QByteArray *>(data); }, owner);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

} // namespace

Stitcher::Stitcher(const QImage &first)
    : m_width(first.width()), m_frameHeight(first.height()), m_height(first.height()),
      m_opaque(!first.hasAlphaChannel())
{
    std::optional<ImageOps::Bitmap> bitmap = ImageOps::bitmap(first);
    if (!bitmap) {
        m_strips << first;
        return;
    }
    m_lastRows = rowSignatures(*bitmap);
    m_pending = Pending{std::move(*bitmap), 0, m_frameHeight};
}

Stitcher::RowSignatures Stitcher::rowSignatures(const ImageOps::Bitmap &bitmap)
{
    RowSignatures signatures;
    const int width = bitmap.width;
    if (width <= 0 || bitmap.height <= 0)
        return signatures;
    const int step = width < sampleWidth ? 1 : width / sampleWidth;
    signatures.samples = (width + step - 1) / step;
    signatures.data.resize(std::size_t(signatures.samples) * std::size_t(bitmap.height));
    const auto *bytes = reinterpret_cast<const uint8_t *>(bitmap.data.constData());
    uint8_t *out = signatures.data.data();
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t *row = bytes + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; x += step) {
            const uint8_t *pixel = row + std::size_t(x) * 4;
            *out++ = uint8_t((299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2]) / 1000);
        }
    }
    return signatures;
}

std::optional<Stitcher::Match> Stitcher::match(const RowSignatures &last, const RowSignatures &next)
{
    const int n = next.rows();
    if (n == 0 || n != last.rows())
        return std::nullopt;
    Match found;
    if (n >= 3) {
        found.header = unchangedRows(last, next, n / 3, true);
        found.footer = unchangedRows(last, next, n / 3, false);
    }
    const int h = found.header;
    if (h + found.footer >= n - 8)
        return std::nullopt;
    const int end = n - found.footer;
    const int largest = std::max(1, int(0.92 * (end - h)));

    int64_t best = std::numeric_limits<int64_t>::max();
    int shift = 0;
    if (h + 1 < end) {
        for (int k = 1; k <= largest && h + k < end; ++k) {
            int compared = 0;
            const std::optional<int64_t> mean = meanDifference(last, next, h, end, k, best, compared);
            if (!mean)
                continue;
            // Larger shifts overlap even less.
            if (compared <= 5)
                break;
            // Strictly smaller: among equal means the smallest shift wins.
            if (*mean < best) {
                best = *mean;
                shift = k;
            }
        }
    }
    int compared = 0;
    const int64_t unshifted =
        *meanDifference(last, next, h, end, 0, std::numeric_limits<int64_t>::max(), compared);
    const int64_t samples = next.samples;
    if (best >= unshifted || unshifted < samples || shift < 1 || best > 6 * samples)
        return std::nullopt;
    found.shift = shift;
    return found;
}

QImage Stitcher::makeStrip(const ImageOps::Bitmap &pending, int lo, int hi, const ImageOps::Bitmap *next,
                           int shift, int header, bool opaque, MappedBlock storage)
{
    // An opaque strip keeps three bytes a pixel: the strips of a tall capture are all in memory at its end.
    const int pixelBytes = opaque ? 3 : 4;
    const qsizetype rowBytes = (qsizetype(pending.width) * pixelBytes + 3) / 4 * 4;
    const qsizetype bytes = rowBytes * (hi - lo);
    if (bytes <= 0)
        return rowsOf(pending, lo, hi);
    // The strips of a tall capture add up to hundreds of megabytes, made here and freed by the join on a
    // worker: mapped on their own, each goes back to the system as soon as the join has copied it.
    try {
        if (storage.size() < std::size_t(bytes))
            storage = MappedBlock(std::size_t(bytes));
    } catch (const std::bad_alloc &) {
        // Without memory for a copy, the plain rows: never content repeated or lost in their place.
        return rowsOf(pending, lo, hi);
    }
    storage.shrink(std::size_t(bytes));
    // Whole pixels as 32-bit words (rows of both are 4-byte aligned): R, G and B are the low three bytes.
    const auto *before = reinterpret_cast<const quint32 *>(pending.data.constData());
    const auto *after = next ? reinterpret_cast<const quint32 *>(next->data.constData()) : nullptr;
    const int firstFixed = next && shift >= 1 ? std::max({lo, header, header + shift}) : hi;
    for (int i = lo; i < hi; ++i) {
        const quint32 *mine = before + qsizetype(pending.width) * i;
        uchar *out = storage.data() + rowBytes * (i - lo);
        if (i < firstFixed) {
            copyRow(mine, pending.width, pixelBytes, out);
            continue;
        }
        fixRow(mine, after + qsizetype(pending.width) * i, after + qsizetype(pending.width) * (i - shift),
               pending.width, pixelBytes, out);
    }
    QImage strip = std::move(storage).intoImage(pending.width, hi - lo, rowBytes,
                                                opaque ? QImage::Format_RGB888 : bitmapFormat);
    strip.setColorSpace(QColorSpace::SRgb);
    return strip;
}

void Stitcher::add(const QImage &frame)
{
    if (frame.width() != m_width || frame.height() != m_frameHeight)
        return;
    std::optional<ImageOps::Bitmap> bitmap = ImageOps::bitmap(frame);
    if (!bitmap)
        return;
    RowSignatures rows = rowSignatures(*bitmap);
    const std::optional<Match> found = match(m_lastRows, rows);
    if (!found)
        return;
    m_opaque = m_opaque && !frame.hasAlphaChannel();
    m_header = std::max(m_header, found->header);
    m_footer = found->footer;
    const int end = m_frameHeight - found->footer;
    if (m_pending) {
        m_strips << makeStrip(m_pending->frame, m_pending->lo, m_pending->hi, &*bitmap, found->shift,
                              found->header, m_opaque, std::exchange(m_spare, {}));
    }
    m_pending = Pending{std::move(*bitmap), end - found->shift, end};
    m_height += found->shift;
    if (found->footer >= 1)
        m_footerImage = rowsOf(m_pending->frame, end, m_frameHeight);
    m_lastRows = std::move(rows);
}

void Stitcher::prepareStrip()
{
    const std::size_t bytes = std::size_t(m_width) * std::size_t(m_frameHeight) * 4;
    if (m_spare.size() >= bytes)
        return;
    try {
        m_spare = MappedBlock(bytes);
    } catch (const std::bad_alloc &) {
        return; // the strip asks again when it is made
    }
    m_spare.touchPages();
}

std::optional<QImage> Stitcher::finalImage()
{
    return join(takePieces());
}

Stitcher::Pieces Stitcher::takePieces()
{
    Pieces pieces{.width = m_width,
                  .frameHeight = m_frameHeight,
                  .footer = m_footer,
                  .strips = std::exchange(m_strips, {}),
                  .pending = std::nullopt,
                  .pendingLo = 0,
                  .pendingHi = 0,
                  .footerImage = std::exchange(m_footerImage, std::nullopt),
                  .opaque = m_opaque};
    if (m_pending) {
        pieces.pending = std::move(m_pending->frame);
        pieces.pendingLo = m_pending->lo;
        pieces.pendingHi = m_pending->hi;
        m_pending.reset();
    }
    return pieces;
}

std::optional<QImage> Stitcher::join(Pieces pieces)
{
    // The rows each piece adds, top to bottom; the last frame's rows are read where they lie.
    QList<QImage> parts = std::move(pieces.strips);
    if (pieces.pending)
        parts << rowsOf(*pieces.pending, pieces.pendingLo, pieces.pendingHi);
    if (parts.isEmpty())
        return std::nullopt;
    QList<int> rows;
    for (const QImage &part : parts)
        rows << part.height();
    if (pieces.footer >= 1)
        rows.first() = std::min(rows.first(), pieces.frameHeight - pieces.footer);
    if (pieces.footerImage) {
        parts << *std::exchange(pieces.footerImage, std::nullopt);
        rows << parts.last().height();
    }
    int total = 0;
    for (const int count : rows)
        total += count;
    // Mapped on its own: the picture is handed on to threads that free it long after this one is done. The
    // copy converts: in the strips' byte order, the automatic background's colour reading and every other
    // reader would first convert the whole picture (another picture's worth of memory). An opaque picture
    // takes three bytes a pixel: it is kept whole as the capture's original while its composition is made.
    QImage result = MappedBlock::image(
        pieces.width, total, pieces.opaque ? QImage::Format_RGB888 : QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return std::nullopt;
    result.setColorSpace(QColorSpace::SRgb);
    copyStrips(parts, rows, result);
    return result;
}

void Stitcher::copyStrips(QList<QImage> &parts, const QList<int> &rows, QImage &result)
{
    // Strips already in the picture's format are copied row by row, a band of rows on each band thread (a
    // fresh picture's pages are slow to touch the first time, and the threads share that): the painter
    // would convert each pixel there and back. The rest (the last frame, a footer) is drawn.
    constexpr int bandRows = 256;
    struct Band
    {
        qsizetype part;
        int first;
        int end;
        int y;
    };
    std::vector<Band> bands;
    std::vector<std::atomic<int>> left(std::size_t(parts.size()));
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int y = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].format() == result.format() && parts[i].width() == result.width()) {
            for (int first = 0; first < rows[i]; first += bandRows) {
                bands.push_back({i, first, std::min(rows[i], first + bandRows), y + first});
                ++left[std::size_t(i)];
            }
        } else {
            painter.drawImage(QPoint(0, y), parts[i], QRect(0, 0, result.width(), rows[i]));
            parts[i] = QImage();
        }
        y += rows[i];
    }
    painter.end();
    const std::size_t rowBytes = std::size_t(result.width()) * std::size_t(result.depth() / 8);
    uchar *const bits = result.bits();
    const qsizetype bytesPerLine = result.bytesPerLine();
    BandWorkers::run(int(bands.size()), [&](int index) {
        const Band &band = bands[std::size_t(index)];
        const QImage &strip = parts[band.part];
        for (int row = band.first; row < band.end; ++row)
            std::memcpy(bits + qsizetype(band.y + row - band.first) * bytesPerLine, strip.constScanLine(row),
                        rowBytes);
        // Each strip goes as soon as it is copied, so the strips and the picture are never all there at once.
        if (left[std::size_t(band.part)].fetch_sub(1) == 1)
            parts[band.part] = QImage();
    });
}

} // namespace quillo
