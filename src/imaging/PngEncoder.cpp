// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PngEncoder.h"

#include "core/BandWorkers.h"
#include "imaging/DeflateBlockWalker.h"
#include "imaging/ImageOps.h"
#include "imaging/PngChunks.h"
#include "imaging/PngFilter.h"

#include <QColorSpace>
#include <QThread>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace quillo {

namespace {

// Raw rows handed to one deflate call. Slices are compressed independently (each on its own core) and
// joined into one zlib stream. A quarter MiB costs about half a percent in size for the reset dictionary,
// and gives enough slices that the cores which are free share the work evenly: with a few large ones, the
// threads that wake late find none left while the others take a second turn.
constexpr qsizetype sliceBytes = qsizetype(1) << 18;
// The tuned default picks libdeflate's level per slice: level 2 is both faster and smaller on interface
// content, where most residuals are zero, while on photographs and gradients level 1 takes about half
// the time for 3-5% more bytes.
constexpr int interfaceLevel = 2;
constexpr int photoLevel = 1;
constexpr double interfaceZeroShare = 0.8;
constexpr int maxLevel = 12;
constexpr quint32 adlerBase = 65521;
// Mean residual magnitude per byte from which a slice is treated as noise: random bytes average 64, and
// from about 40 on Huffman coding saves next to nothing, so such slices are stored without a deflate pass.
constexpr quint64 noiseCostPerByte = 44;

// ---- pixel rows ---------------------------------------------------------------------------------

// Turns source rows into straight 8-bit RGB or RGBA with Qt's own converters, a few rows at a time, so
// the result always equals what QImage::convertToFormat gives (unpremultiplying rounds exactly as
// everywhere else in the application) and no full-size copy is made.
class RowConverter
{
public:
    RowConverter(const QImage &image, bool alpha)
        : m_image(image), m_source(alpha ? image.format() : opaqueFormat(image.format())),
          m_target(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888), m_colours(image.colorTable())
    {
    }

    // Row y in the target format. Stays valid until a row two blocks further on is asked for, so the row
    // above the current one is always still there.
    const uchar *row(int y)
    {
        if (m_image.format() == m_target)
            return m_image.constScanLine(y);
        for (const Block &block : m_blocks) {
            if (!block.rows.isNull() && y >= block.first && y < block.first + block.rows.height())
                return block.rows.constScanLine(y - block.first);
        }
        Block &oldest = m_blocks[0].first < m_blocks[1].first ? m_blocks[0] : m_blocks[1];
        oldest = convertBlock(y);
        return oldest.rows.constScanLine(0);
    }

private:
    static constexpr int blockRows = 16;

    // The same bits read without alpha, for an image whose every pixel is opaque (the alpha scan found no
    // other): premultiplied or not, an opaque pixel's bits are its colour, and Qt converts the opaque formats
    // straight where it would unpremultiply each pixel otherwise.
    static QImage::Format opaqueFormat(QImage::Format format)
    {
        switch (format) {
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return QImage::Format_RGB32;
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
            return QImage::Format_RGBX8888;
        default:
            return format;
        }
    }

    struct Block
    {
        QImage rows;
        int first = -1;
    };

    Block convertBlock(int y) const
    {
        const int rows = std::min(blockRows, m_image.height() - y);
        QImage view(m_image.constScanLine(y), m_image.width(), rows, m_image.bytesPerLine(), m_source);
        if (!m_colours.isEmpty())
            view.setColorTable(m_colours);
        Block block{view.convertToFormat(m_target), y};
        if (block.rows.isNull())
            throw std::bad_alloc();
        return block;
    }

    const QImage &m_image;
    QImage::Format m_source;
    QImage::Format m_target;
    QList<QRgb> m_colours;
    Block m_blocks[2];
};

struct CompressorFree
{
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

// A reusable work buffer that is never zero-filled: every byte handed out is written before it is read.
class ScratchBuffer
{
public:
    uchar *reserve(size_t size)
    {
        if (size > m_capacity) {
            m_data = std::make_unique_for_overwrite<uchar[]>(size);
            m_capacity = size;
        }
        return m_data.get();
    }

private:
    std::unique_ptr<uchar[]> m_data;
    size_t m_capacity = 0;
};

// ---- deflate stream joining -----------------------------------------------------------------------

quint32 adlerCombine(quint32 first, quint32 second, quint64 secondLength)
{
    const quint64 remainder = secondLength % adlerBase;
    quint64 sum1 = first & 0xffff;
    quint64 sum2 = (remainder * sum1) % adlerBase;
    sum1 += (second & 0xffff) + adlerBase - 1;
    sum2 += ((first >> 16) & 0xffff) + ((second >> 16) & 0xffff) + adlerBase - remainder;
    sum1 %= adlerBase;
    sum2 %= adlerBase;
    return quint32(sum2 << 16 | sum1);
}

// Stored blocks, never final: used for level 0 and as the fallback when a compressed slice cannot be
// joined. The slice starts on a byte boundary, so each block header is one zero byte.
void appendStored(const uchar *data, qsizetype size, std::vector<uchar> &out)
{
    out.reserve(out.size() + size_t(size) + size_t(size / 65535 + 1) * 5 + 16);
    do {
        const qsizetype part = std::min<qsizetype>(size, 65535);
        const uchar header[5] = {0, uchar(part), uchar(part >> 8), uchar(~part), uchar(~part >> 8)};
        out.insert(out.end(), header, header + 5);
        out.insert(out.end(), data, data + part);
        data += part;
        size -= part;
    } while (size > 0);
}

// Appends one slice as a deflate fragment that ends byte-aligned and unfinished, so fragments can be
// concatenated; the stream is closed by an empty final block after the last one. work is the caller's
// reusable buffer.
void appendDeflated(libdeflate_compressor *compressor, bool noise, const uchar *raw, size_t rawSize,
                    ScratchBuffer &work, std::vector<uchar> &out)
{
    if (!compressor || noise)
        return appendStored(raw, qsizetype(rawSize), out);
    const size_t bound = libdeflate_deflate_compress_bound(compressor, rawSize);
    uchar *compressed = work.reserve(bound);
    const size_t written = libdeflate_deflate_compress(compressor, raw, rawSize, compressed, bound);
    const auto end = written ? DeflateBlockWalker(compressed, qsizetype(written)).walk() : std::nullopt;
    if (!end || (end->endBit + 7) / 8 != written)
        return appendStored(raw, qsizetype(rawSize), out);
    // Clear BFINAL, then add an empty stored block (three zero header bits, padding, 00 00 ff ff) so the
    // next fragment starts on a byte boundary.
    compressed[end->finalHeaderBit / 8] &= uchar(~(1u << (end->finalHeaderBit % 8)));
    if (const int used = int(end->endBit % 8))
        compressed[end->endBit / 8] &= uchar((1u << used) - 1);
    out.reserve(out.size() + written + 16);
    out.insert(out.end(), compressed, compressed + written);
    if ((end->endBit + 3 + 7) / 8 > written)
        out.push_back(0); // the three header bits did not fit in the last byte
    for (const uchar b : {0x00, 0x00, 0xff, 0xff})
        out.push_back(b);
}

// ---- slices and threads -----------------------------------------------------------------------------

struct Slice
{
    std::vector<uchar> chunk; // a whole IDAT chunk: length, type, deflate fragment, CRC
    quint32 adler = 1;
    quint64 rawSize = 0;
};

struct Plan
{
    int width = 0;
    int height = 0;
    bool alpha = false;
    int bytesPerPixel = 3;
    qsizetype rowBytes = 0;
    int rowsPerSlice = 1;
    int sliceCount = 0;
    int level = -1; // -1: chosen per slice
};

// Runs work(index) for every index on the band threads, at most `threads` at once counting the caller's.
// Throws bad_alloc when any call threw; the indices not yet started are then skipped.
void forEachIndex(int count, int threads, const std::function<void(int)> &work)
{
    std::atomic<bool> failed{false};
    const std::function<void(int)> guarded = [&](int index) {
        if (failed)
            return;
        try {
            work(index);
        } catch (...) {
            failed = true;
        }
    };
    if (threads <= 1) {
        for (int index = 0; index < count; ++index)
            guarded(index);
    } else {
        BandWorkers::run(count, guarded, threads - 1);
    }
    if (failed)
        throw std::bad_alloc();
}

class SliceEncoder
{
public:
    SliceEncoder(const QImage &image, const Plan &plan)
        : m_plan(plan), m_rows(image, plan.alpha), m_filter(plan.bytesPerPixel, plan.rowBytes)
    {
    }

    void encode(int index, Slice &slice)
    {
        const int first = index * m_plan.rowsPerSlice;
        const int last = std::min(m_plan.height, first + m_plan.rowsPerSlice);
        const size_t rawSize = size_t(last - first) * size_t(m_plan.rowBytes + 1);
        uchar *raw = m_raw.reserve(rawSize);
        const uchar *previous = first > 0 ? m_rows.row(first - 1) : nullptr;
        uchar *out = raw;
        quint64 cost = 0;
        qsizetype zeros = 0;
        for (int y = first; y < last; ++y, out += m_plan.rowBytes + 1) {
            const uchar *current = m_rows.row(y);
            const PngFilter::Choice choice = m_filter.filterRow(current, previous, out);
            cost += choice.cost;
            zeros += choice.zeros;
            previous = current;
        }
        slice.rawSize = rawSize;
        slice.adler = libdeflate_adler32(1, raw, rawSize);
        const bool noise = cost >= noiseCostPerByte * quint64(rawSize);
        std::vector<uchar> &chunk = slice.chunk;
        chunk.assign({0, 0, 0, 0, 'I', 'D', 'A', 'T'});
        if (index == 0)
            chunk.insert(chunk.end(), {0x78, 0x01}); // zlib header: deflate, 32 KiB window, fastest
        const int level = m_plan.level >= 0                                       ? m_plan.level
                          : double(zeros) >= interfaceZeroShare * double(rawSize) ? interfaceLevel
                                                                                  : photoLevel;
        appendDeflated(compressor(level), noise, raw, rawSize, m_deflateBuffer, chunk);
        qToBigEndian(quint32(chunk.size() - 8), chunk.data());
        const quint32 crc = libdeflate_crc32(0, chunk.data() + 4, chunk.size() - 4);
        chunk.resize(chunk.size() + 4);
        qToBigEndian(crc, chunk.data() + chunk.size() - 4);
    }

private:
    // The compressor for a level, made on first use; none for level 0 (stored).
    libdeflate_compressor *compressor(int level)
    {
        if (level <= 0)
            return nullptr;
        Compressor &slot = m_compressors[size_t(level)];
        if (!slot) {
            slot.reset(libdeflate_alloc_compressor(level));
            if (!slot)
                throw std::bad_alloc();
        }
        return slot.get();
    }

    const Plan &m_plan;
    RowConverter m_rows;
    PngFilter m_filter;
    ScratchBuffer m_raw;
    ScratchBuffer m_deflateBuffer;
    std::array<Compressor, maxLevel + 1> m_compressors;
};

// ---- chunks -----------------------------------------------------------------------------------------

void putBigEndian(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char (&type)[5], const std::vector<QByteArrayView> &parts)
{
    qsizetype length = 0;
    for (const auto &part : parts)
        length += part.size();
    putBigEndian(out, quint32(length));
    const qsizetype start = out.size();
    out.append(type, 4);
    for (const auto &part : parts)
        out.append(part.data(), part.size());
    putBigEndian(out, libdeflate_crc32(0, out.constData() + start, size_t(out.size() - start)));
}

QByteArray bigEndian(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (const quint32 value : values)
        putBigEndian(out, value);
    return out;
}

QByteArray header(const Plan &plan)
{
    QByteArray bytes = bigEndian({quint32(plan.width), quint32(plan.height)});
    // 8 bits per channel, colour type 6 (RGBA) or 2 (RGB), deflate, adaptive filters, no interlace.
    const char rest[5] = {8, char(plan.alpha ? 6 : 2), 0, 0, 0};
    bytes.append(rest, 5);
    return bytes;
}

void appendColourSpace(QByteArray &out, const QImage &image)
{
    const QColorSpace space = image.colorSpace();
    const bool srgb = !space.isValid() || space == QColorSpace(QColorSpace::SRgb);
    const QByteArray profile = srgb ? QByteArray() : space.iccProfile();
    if (profile.isEmpty()) {
        appendChunk(out, "sRGB", {QByteArrayView("\0", 1)}); // rendering intent: perceptual
        return;
    }
    const Compressor compressor(libdeflate_alloc_compressor(9));
    if (!compressor)
        throw std::bad_alloc();
    QByteArray packed(qsizetype(libdeflate_zlib_compress_bound(compressor.get(), size_t(profile.size()))),
                      Qt::Uninitialized);
    packed.resize(
        qsizetype(libdeflate_zlib_compress(compressor.get(), profile.constData(), size_t(profile.size()),
                                           packed.data(), size_t(packed.size()))));
    if (packed.isEmpty())
        throw std::bad_alloc();
    // Profile name, separator, compression method 0 (deflate).
    appendChunk(out, "iCCP", {QByteArrayView("ICC Profile\0\0", 13), QByteArrayView(packed)});
}

void appendResolution(QByteArray &out, double dotsPerInch)
{
    if (!std::isfinite(dotsPerInch) || dotsPerInch <= 0)
        return; // no resolution known: readers then use their own default
    const double perMetre = std::round(dotsPerInch / 0.0254);
    const quint32 value = quint32(std::min(perMetre, double(0x7fffffff)));
    QByteArray bytes = bigEndian({value, value});
    bytes.append(char(1)); // unit: metre
    appendChunk(out, "pHYs", {QByteArrayView(bytes)});
}

// Hands finished slices to the sink in image order, from whichever encoding thread completes the next one
// due, and frees each once handed over, so the compressed data is held only until its turn. One thread at a
// time talks to the sink; a thread finding another one at it leaves its slice to that one.
class OrderedOutput
{
public:
    OrderedOutput(std::vector<Slice> &slices, const PngEncoder::Sink &sink)
        : m_slices(slices), m_done(slices.size(), false), m_sink(sink)
    {
    }

    // Throws when the sink refuses, which stops every encoding thread.
    void completed(size_t index)
    {
        std::unique_lock lock(m_mutex);
        m_done[index] = true;
        if (m_handing)
            return;
        m_handing = true;
        while (m_next < m_slices.size() && m_done[m_next]) {
            Slice &slice = m_slices[m_next];
            lock.unlock();
            const bool taken = m_sink(QByteArrayView(slice.chunk.data(), qsizetype(slice.chunk.size())));
            m_adler = adlerCombine(m_adler, slice.adler, slice.rawSize);
            std::vector<uchar>().swap(slice.chunk);
            if (!taken)
                throw std::runtime_error("the PNG's bytes were refused");
            lock.lock();
            ++m_next;
        }
        m_handing = false;
    }

    // Valid once every slice is completed.
    quint32 adler() const { return m_adler; }

private:
    std::vector<Slice> &m_slices;
    std::vector<bool> m_done;
    const PngEncoder::Sink &m_sink;
    std::mutex m_mutex;
    size_t m_next = 0;
    bool m_handing = false;
    quint32 m_adler = 1;
};

// The end of the stream in a small chunk of its own, as the checksum is known only now: an empty final
// stored block, then the Adler-32 of all rows; then IEND.
QByteArray trailer(quint32 adler)
{
    QByteArray end("\x01\x00\x00\xff\xff", 5);
    putBigEndian(end, adler);
    QByteArray out;
    appendChunk(out, "IDAT", {QByteArrayView(end)});
    appendChunk(out, "IEND", {});
    return out;
}

bool hasVisibleAlpha(const QImage &image, int threads)
{
    if (!image.hasAlphaChannel())
        return false;
    if (!ImageOps::isAlpha32(image.format()))
        return true;
    std::atomic<bool> found{false};
    constexpr int rowsPerJob = 64;
    const int jobs = (image.height() + rowsPerJob - 1) / rowsPerJob;
    forEachIndex(jobs, threads, [&](int job) {
        const int end = std::min(image.height(), (job + 1) * rowsPerJob);
        for (int y = job * rowsPerJob; y < end && !found; ++y) {
            if (!ImageOps::opaqueRows(image, y, y + 1))
                found = true;
        }
    });
    return found;
}

bool encodeChecked(const QImage &image, double dotsPerInch, const PngEncoder::Options &options,
                   const PngEncoder::Sink &sink, const PngEncoder::RowsEncoded &rowsEncoded)
{
    const int threads = options.threads > 0 ? options.threads : std::max(1, QThread::idealThreadCount());
    Plan plan;
    plan.width = image.width();
    plan.height = image.height();
    plan.alpha = hasVisibleAlpha(image, threads);
    plan.bytesPerPixel = plan.alpha ? 4 : 3;
    plan.rowBytes = qsizetype(plan.width) * plan.bytesPerPixel;
    plan.rowsPerSlice = int(std::clamp<qsizetype>(sliceBytes / (plan.rowBytes + 1), 1, plan.height));
    plan.sliceCount = (plan.height + plan.rowsPerSlice - 1) / plan.rowsPerSlice;
    plan.level = options.level < 0 ? -1 : std::min(options.level, maxLevel);

    // Signature, IHDR, sRGB or iCCP, pHYs.
    QByteArray head(PngChunks::signature().toByteArray());
    appendChunk(head, "IHDR", {QByteArrayView(header(plan))});
    appendColourSpace(head, image);
    appendResolution(head, dotsPerInch);
    if (!sink(head))
        return false;

    std::vector<Slice> slices(size_t(plan.sliceCount));
    OrderedOutput output(slices, sink);
    // Encoders (row buffers and compressors) are made as threads need them and passed from slice to slice.
    std::mutex idleMutex;
    std::vector<std::unique_ptr<SliceEncoder>> idle;
    forEachIndex(plan.sliceCount, threads, [&](int index) {
        std::unique_ptr<SliceEncoder> encoder;
        {
            const std::lock_guard lock(idleMutex);
            if (!idle.empty()) {
                encoder = std::move(idle.back());
                idle.pop_back();
            }
        }
        if (!encoder)
            encoder = std::make_unique<SliceEncoder>(image, plan);
        encoder->encode(index, slices[size_t(index)]);
        if (rowsEncoded) {
            const int first = index * plan.rowsPerSlice;
            rowsEncoded(first, std::min(plan.height, first + plan.rowsPerSlice));
        }
        output.completed(size_t(index));
        const std::lock_guard lock(idleMutex);
        idle.push_back(std::move(encoder));
    });
    return sink(trailer(output.adler()));
}

} // namespace

std::optional<QByteArray> PngEncoder::encode(const QImage &image, double dotsPerInch, const Options &options)
{
    QByteArray out;
    const bool encoded = encode(image, dotsPerInch, options, [&out](QByteArrayView bytes) {
        // Room doubles: appending alone grows the array by just the piece, copying it all each time.
        if (out.capacity() - out.size() < bytes.size())
            out.reserve(std::max(2 * out.capacity(), out.size() + bytes.size()));
        out.append(bytes);
        return true;
    });
    if (!encoded)
        return std::nullopt; // no partial image is ever handed out
    return out;
}

bool PngEncoder::encode(const QImage &image, double dotsPerInch, const Options &options, const Sink &sink,
                        const RowsEncoded &rowsEncoded)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || image.width() > maxSide ||
        image.height() > maxSide || qint64(image.width()) * image.height() > maxPixels)
        return false;
    try {
        return encodeChecked(image, dotsPerInch, options, sink, rowsEncoded);
    } catch (...) {
        return false; // out of memory (or threads), or the sink refused
    }
}

std::optional<QByteArray> PngEncoder::encode(const QImage &image, double dotsPerInch)
{
    return encode(image, dotsPerInch, Options());
}

std::optional<QByteArray> PngEncoder::restamp(QByteArrayView png, const QImage &image, double dotsPerInch)
{
    const std::optional<std::vector<PngChunks::Chunk>> chunks = PngChunks::of(png);
    if (!chunks || chunks->front().type != QByteArrayView("IHDR") || chunks->front().data.size() != 13)
        return std::nullopt;
    const QByteArrayView header = chunks->front().data;
    if (qFromBigEndian<quint32>(header.data()) != quint32(image.width()) ||
        qFromBigEndian<quint32>(header.data() + 4) != quint32(image.height()))
        return std::nullopt;
    QByteArray out(PngChunks::signature().toByteArray());
    out.reserve(png.size() + 64);
    out.append(chunks->front().whole);
    appendColourSpace(out, image);
    appendResolution(out, dotsPerInch);
    bool pixels = false;
    for (auto chunk = chunks->begin() + 1; chunk != chunks->end(); ++chunk) {
        const bool kept = chunk->type == QByteArrayView("IDAT") || chunk->type == QByteArrayView("PLTE") ||
                          chunk->type == QByteArrayView("tRNS") || chunk->type == QByteArrayView("IEND");
        if (!kept && chunk->type.front() >= 'A' && chunk->type.front() <= 'Z')
            return std::nullopt; // a critical chunk changes how the pixels read
        if (!kept)
            continue;
        pixels = pixels || chunk->type == QByteArrayView("IDAT");
        out.append(chunk->whole);
    }
    if (!pixels)
        return std::nullopt;
    return out;
}

} // namespace quillo
