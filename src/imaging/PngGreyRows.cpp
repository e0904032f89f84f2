// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PngGreyRows.h"

#include "imaging/ImageGreyRows.h"
#include "imaging/ImageOps.h"

#include <QFile>
#include <QFileInfo>

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace quillo {

namespace {

// Rows decoded in colour before they are turned grey: a quarter of a megabyte at 1920 pixels.
constexpr int colourRows = 32;
// Wider than any screen: such a file is left to ImageOps, whose limits guard against hostile sizes.
constexpr png_uint_32 widestStreamed = 16384;

} // namespace

struct PngGreyRows::Decoder
{
    FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = {};

    ~Decoder()
    {
        if (png)
            png_destroy_read_struct(&png, &info, nullptr);
        if (file)
            std::fclose(file);
    }
};

namespace {

using Decoder = PngGreyRows::Decoder;

void onError(png_structp png, png_const_charp message)
{
    auto *decoder = static_cast<Decoder *>(png_get_error_ptr(png));
    std::snprintf(decoder->message, sizeof decoder->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors with longjmp: the functions that catch one hold nothing that needs destroying.
bool readHeader(Decoder &decoder)
{
    if (setjmp(png_jmpbuf(decoder.png)))
        return false;
    png_init_io(decoder.png, decoder.file);
    png_set_sig_bytes(decoder.png, 8);
    png_read_info(decoder.png, decoder.info);
    return true;
}

// Every pixel as QImage::Format_ARGB32 (alpha kept, not premultiplied), 8 bits a channel.
bool askForArgb32(Decoder &decoder)
{
    if (setjmp(png_jmpbuf(decoder.png)))
        return false;
    png_structp png = decoder.png;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
    png_read_update_info(png, decoder.info);
    return png_get_rowbytes(png, decoder.info) == png_get_image_width(png, decoder.info) * 4;
}

bool readRows(Decoder &decoder, png_bytep *rows, png_uint_32 count)
{
    if (setjmp(png_jmpbuf(decoder.png)))
        return false;
    png_read_rows(decoder.png, rows, nullptr, count);
    return true;
}

QColorSpace colourSpaceOf(const Decoder &decoder)
{
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(decoder.png, decoder.info, &name, &compression, &profile, &length) == 0 || !profile)
        return {};
    return QColorSpace::fromIccProfile(
        QByteArray(reinterpret_cast<const char *>(profile), qsizetype(length)));
}

Error unreadable(const QString &name, const char *why)
{
    return Error::translated(Error::Kind::unreadable, "quillo::ImageOps",
                             QT_TRANSLATE_NOOP("quillo::ImageOps", "“%1” cannot be read: %2"), name,
                             QString::fromUtf8(why));
}

Result<std::shared_ptr<GreyRows>> decodedWhole(const QString &path)
{
    const Result<QImage> image = ImageOps::load(path);
    if (!image)
        return image.error();
    return std::shared_ptr<GreyRows>(std::make_shared<ImageGreyRows>(*image));
}

} // namespace

Result<std::shared_ptr<GreyRows>> PngGreyRows::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return decodedWhole(path); // ImageOps says what is wrong
    auto decoder = std::make_unique<Decoder>();
    decoder->file = std::fopen(QFile::encodeName(path).constData(), "rbe");
    if (!decoder->file)
        return decodedWhole(path);
    std::array<png_byte, 8> signature = {};
    if (std::fread(signature.data(), 1, signature.size(), decoder->file) != signature.size() ||
        png_sig_cmp(signature.data(), 0, signature.size()) != 0)
        return decodedWhole(path);
    decoder->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decoder.get(), onError, onWarning);
    if (!decoder->png)
        return decodedWhole(path);
    decoder->info = png_create_info_struct(decoder->png);
    if (!decoder->info || !readHeader(*decoder))
        return unreadable(info.fileName(), decoder->message);
    // Interlaced rows come in seven passes over the whole image: only a whole decode gives them in order.
    if (png_get_interlace_type(decoder->png, decoder->info) != PNG_INTERLACE_NONE ||
        png_get_image_width(decoder->png, decoder->info) > widestStreamed)
        return decodedWhole(path);
    const QColorSpace space = colourSpaceOf(*decoder);
    if (!askForArgb32(*decoder))
        return unreadable(info.fileName(), decoder->message);
    auto rows = std::shared_ptr<PngGreyRows>(new PngGreyRows(std::move(decoder), info.fileName()));
    if (rows->m_colour.isNull())
        return unreadable(info.fileName(), "out of memory");
    if (space.isValid())
        rows->m_colour.setColorSpace(space);
    return std::shared_ptr<GreyRows>(std::move(rows));
}

PngGreyRows::PngGreyRows(std::unique_ptr<Decoder> decoder, QString name)
    : m_decoder(std::move(decoder)), m_name(std::move(name)),
      m_width(int(png_get_image_width(m_decoder->png, m_decoder->info))),
      m_height(int(png_get_image_height(m_decoder->png, m_decoder->info))),
      m_colour(m_width, std::min(m_height, colourRows), QImage::Format_ARGB32)
{
}

PngGreyRows::~PngGreyRows() = default;

Result<int> PngGreyRows::read(uchar *into, qsizetype bytesPerLine, int count)
{
    const int total = std::clamp(m_height - m_next, 0, std::max(count, 0));
    std::array<png_bytep, colourRows> pointers = {};
    for (int done = 0; done < total;) {
        const int rows = std::min(total - done, m_colour.height());
        for (int row = 0; row < rows; ++row)
            pointers[size_t(row)] = m_colour.scanLine(row);
        if (!readRows(*m_decoder, pointers.data(), png_uint_32(rows))) {
            m_next = m_height; // libpng cannot go on after an error
            return unreadable(m_name, m_decoder->message);
        }
        const QImage grey = m_colour.convertToFormat(QImage::Format_Grayscale8);
        for (int row = 0; row < rows; ++row)
            std::memcpy(into + (done + row) * bytesPerLine, grey.constScanLine(row), size_t(m_width));
        done += rows;
        m_next += rows;
    }
    return total;
}

} // namespace quillo
