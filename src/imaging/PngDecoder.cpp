// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PngDecoder.h"

#include "imaging/PngChunks.h"
#include "imaging/PngFilter.h"

#include <QColorSpace>
#include <QtEndian>

#include <libdeflate.h>

#include <cstdlib>
#include <utility>

#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

namespace quillo {

namespace {

using Chunk = PngChunks::Chunk;

Error damaged(const QString &why)
{
    return Error::untranslated(Error::Kind::unreadable,
                               QStringLiteral("The PNG image is damaged: %1.").arg(why));
}

struct Header
{
    qint64 width = 0;
    qint64 height = 0;
    int channels = 0; // 3 (RGB) or 4 (RGBA)
};

// The header this reader covers; none for any other (QImageReader answers for those, errors included).
std::optional<Header> coveredHeader(const Chunk &chunk)
{
    if (chunk.type != QByteArrayView("IHDR") || chunk.data.size() != 13 || !chunk.crcHolds())
        return std::nullopt;
    const auto *data = reinterpret_cast<const uchar *>(chunk.data.data());
    const quint32 width = qFromBigEndian<quint32>(data);
    const quint32 height = qFromBigEndian<quint32>(data + 4);
    const uchar depth = data[8], colour = data[9], compression = data[10], filter = data[11],
                interlace = data[12];
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return std::nullopt;
    if (depth != 8 || (colour != 2 && colour != 6) || compression != 0 || filter != 0 || interlace != 0)
        return std::nullopt;
    return Header{width, height, colour == 6 ? 4 : 3};
}

struct Density
{
    int xDotsPerMeter = 0;
    int yDotsPerMeter = 0;
};

// What the chunks after the header hold: the image data's pieces and the density; none when a chunk would
// make QImageReader's image differ from ours (other colour chunks, transparency, text, anything unknown).
struct Contents
{
    std::vector<QByteArrayView> data;
    qsizetype dataBytes = 0;
    std::optional<Density> density;
    bool srgb = false;
};

std::optional<Result<Contents>> contentsOf(const std::vector<Chunk> &chunks)
{
    Contents contents;
    bool dataEnded = false;
    for (auto chunk = chunks.begin() + 1; chunk != chunks.end(); ++chunk) {
        const bool critical = chunk->type.front() >= 'A' && chunk->type.front() <= 'Z';
        if (!chunk->crcHolds()) {
            // A damaged ancillary chunk is skipped with a warning by libpng; left to it.
            if (!critical)
                return std::nullopt;
            return Result<Contents>(damaged(QStringLiteral("the %1 chunk's checksum does not hold")
                                                .arg(QString::fromLatin1(chunk->type))));
        }
        if (chunk->type == QByteArrayView("IDAT")) {
            if (dataEnded)
                return std::nullopt;
            contents.data.push_back(chunk->data);
            contents.dataBytes += chunk->data.size();
            continue;
        }
        dataEnded = !contents.data.empty();
        if (chunk->type == QByteArrayView("IEND"))
            break;
        if (chunk->type == QByteArrayView("tIME"))
            continue;
        // sRGB alone (gamma, chromaticities and profiles are left to QImageReader) is Qt's sRGB space.
        if (chunk->type == QByteArrayView("sRGB") && chunk->data.size() == 1 && uchar(chunk->data[0]) <= 3 &&
            !contents.srgb && contents.data.empty()) {
            contents.srgb = true;
            continue;
        }
        if (chunk->type != QByteArrayView("pHYs") || chunk->data.size() != 9 || contents.density || dataEnded)
            return std::nullopt;
        const auto *data = reinterpret_cast<const uchar *>(chunk->data.data());
        const quint32 x = qFromBigEndian<quint32>(data), y = qFromBigEndian<quint32>(data + 4);
        if (x > 0x7fffffffu || y > 0x7fffffffu)
            return std::nullopt;
        // Only a density in dots per metre (unit 1) and stated for both axes counts, as with libpng.
        contents.density = data[8] == 1 && x > 0 && y > 0 ? Density{int(x), int(y)} : Density{};
    }
    if (contents.data.empty())
        return Result<Contents>(damaged(QStringLiteral("it holds no image data")));
    return Result<Contents>(std::move(contents));
}

struct FreeBuffer
{
    void operator()(uchar *buffer) const { std::free(buffer); }
};
using Buffer = std::unique_ptr<uchar, FreeBuffer>;

struct FreeDecompressor
{
    void operator()(libdeflate_decompressor *decompressor) const
    {
        libdeflate_free_decompressor(decompressor);
    }
};

// Inflates the image data into out, which must come to exactly outBytes; none when the stream holds more
// than the rows (libpng reads such files with a warning: left to it).
std::optional<Result<bool>> inflate(const Contents &contents, uchar *out, qsizetype outBytes)
{
    std::vector<uchar> joined;
    QByteArrayView stream = contents.data.front();
    if (contents.data.size() > 1) {
        joined.reserve(size_t(contents.dataBytes));
        for (const QByteArrayView piece : contents.data)
            joined.insert(joined.end(), piece.begin(), piece.end());
        stream = QByteArrayView(joined.data(), qsizetype(joined.size()));
    }
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        throw std::bad_alloc();
    // Without an actual-size answer, libdeflate fails a stream that ends before outBytes.
    switch (libdeflate_zlib_decompress(decompressor.get(), stream.data(), size_t(stream.size()), out,
                                       size_t(outBytes), nullptr)) {
    case LIBDEFLATE_SUCCESS:
        return Result<bool>(true);
    case LIBDEFLATE_SHORT_OUTPUT:
        return Result<bool>(damaged(QStringLiteral("its image data ends before the last row")));
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        return std::nullopt;
    case LIBDEFLATE_BAD_DATA:
        break;
    }
    return Result<bool>(damaged(QStringLiteral("its image data does not inflate")));
}

// Unfilters the rows inflated at raw into the 32-bit pixels at out. raw lies inside out's own memory, placed
// so that each output row ends before the next filtered row begins (see decode).
std::optional<Error> unfilter(const Header &header, const uchar *raw, uchar *out)
{
    const qsizetype rowBytes = header.width * header.channels;
    std::vector<uchar> rows(size_t(rowBytes) * 2, 0);
    uchar *previous = rows.data(); // zeros above the first row
    uchar *current = rows.data() + rowBytes;
    for (qint64 y = 0; y < header.height; ++y) {
        const uchar type = raw[0];
        if (type > uchar(PngFilter::Type::paeth))
            return damaged(QStringLiteral("row %1 has an unknown filter (%2)").arg(y).arg(type));
        PngFilter::undo(PngFilter::Type(type), header.channels, raw + 1, previous, rowBytes, current);
        raw += rowBytes + 1;
        auto *pixels = reinterpret_cast<quint32 *>(out + y * header.width * 4);
        const uchar *in = current;
        if (header.channels == 3) {
            for (qint64 x = 0; x < header.width; ++x, in += 3)
                pixels[x] = 0xff000000u | quint32(in[0]) << 16 | quint32(in[1]) << 8 | in[2];
        } else {
            for (qint64 x = 0; x < header.width; ++x, in += 4)
                pixels[x] = quint32(in[3]) << 24 | quint32(in[0]) << 16 | quint32(in[1]) << 8 | in[2];
        }
        std::swap(previous, current);
    }
    return std::nullopt;
}

// The memory the image and its filtered rows share (see decode).
qsizetype decodingBytes(const Header &header)
{
    const qsizetype imageBytes = qsizetype(header.width) * 4 * header.height;
    const qsizetype rawBytes = (1 + qsizetype(header.width) * header.channels) * header.height;
    return std::max(imageBytes, rawBytes);
}

} // namespace

PngDecoder::Memory PngDecoder::Memory::forImage(QSize size, qint64 limitBytes)
{
    Memory memory;
    if (size.isEmpty() || size.width() > limitBytes / 4 / size.height())
        return memory;
    const qsizetype bytes = decodingBytes(Header{size.width(), size.height(), 4});
    memory.m_data = static_cast<uchar *>(std::malloc(size_t(bytes)));
    if (!memory.m_data)
        return memory;
    memory.m_bytes = bytes;
    const qsizetype page = qsizetype(sysconf(_SC_PAGESIZE));
    for (qsizetype at = 0; at < bytes; at += page)
        memory.m_data[at] = 0;
    return memory;
}

PngDecoder::Memory::~Memory()
{
    std::free(m_data);
}

PngDecoder::Memory::Memory(Memory &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{
}

PngDecoder::Memory &PngDecoder::Memory::operator=(Memory &&other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

std::optional<Result<QImage>> PngDecoder::decode(QByteArrayView png, qint64 limitBytes, Memory memory)
{
    if (!png.startsWith(PngChunks::signature()))
        return std::nullopt;
    const std::optional<std::vector<Chunk>> chunks = PngChunks::of(png);
    if (!chunks)
        return Result<QImage>(damaged(QStringLiteral("it is cut short")));
    const std::optional<Header> header = coveredHeader(chunks->front());
    if (!header)
        return std::nullopt;
    // The 32-bit image, and the filtered rows (a type byte each) inflated into the end of the same memory.
    const qsizetype imageRowBytes = qsizetype(header->width) * 4;
    const qsizetype rawRowBytes = 1 + qsizetype(header->width) * header->channels;
    if (header->width > limitBytes / 4 / header->height)
        return Result<QImage>(Error::untranslated(
            Error::Kind::unreadable,
            QStringLiteral("The PNG image is too large: %1x%2.").arg(header->width).arg(header->height)));
    std::optional<Result<Contents>> contents = contentsOf(*chunks);
    if (!contents)
        return std::nullopt;
    if (!*contents)
        return Result<QImage>(contents->error());
    const qsizetype rawBytes = rawRowBytes * header->height;
    // Row y of the image ends at (y + 1) * imageRowBytes, and filtered row y + 1 begins at
    // offset + (y + 1) * rawRowBytes: with the raw rows flush with the end, RGB's offset is
    // height * (width - 1) and RGBA's 0 (its rows are a byte longer), so no row is written over before it
    // is read.
    const qsizetype totalBytes = decodingBytes(*header);
    try {
        // Prepared memory of this image's size (RGBA's rows are a byte longer than RGB's needs).
        const bool prepared = memory.m_bytes >= totalBytes && memory.m_bytes - totalBytes <= header->height;
        Buffer buffer(prepared ? std::exchange(memory.m_data, nullptr)
                               : static_cast<uchar *>(std::malloc(size_t(totalBytes))));
        if (!buffer)
            throw std::bad_alloc();
        uchar *raw = buffer.get() + (totalBytes - rawBytes);
        std::optional<Result<bool>> inflated = inflate(**contents, raw, rawBytes);
        if (!inflated)
            return std::nullopt;
        if (!*inflated)
            return Result<QImage>(inflated->error());
        if (const std::optional<Error> error = unfilter(*header, raw, buffer.get()))
            return Result<QImage>(*error);
        QImage image(
            buffer.get(), int(header->width), int(header->height), imageRowBytes,
            header->channels == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32,
            [](void *memory) { std::free(memory); }, buffer.get());
        if (image.isNull())
            throw std::bad_alloc();
        buffer.release();
        if ((*contents)->srgb)
            image.setColorSpace(QColorSpace::SRgb);
        if (const std::optional<Density> &density = (*contents)->density) {
            image.setDotsPerMeterX(density->xDotsPerMeter);
            image.setDotsPerMeterY(density->yDotsPerMeter);
        }
        return Result<QImage>(std::move(image));
    } catch (const std::bad_alloc &) {
        return Result<QImage>(Error::untranslated(
            Error::Kind::unreadable, QStringLiteral("Not enough memory to read a %1x%2 PNG image.")
                                         .arg(header->width)
                                         .arg(header->height)));
    }
}

std::optional<Result<QImage>> PngDecoder::decode(QByteArrayView png, qint64 limitBytes)
{
    return decode(png, limitBytes, Memory());
}

} // namespace quillo
