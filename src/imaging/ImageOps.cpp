// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ImageOps.h"

#include "core/BandWorkers.h"
#include "core/EncodedOrigin.h"
#include "core/RegularFile.h"
#include "imaging/HeifCodec.h"
#include "imaging/PngEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillo {

namespace {

constexpr int lossyQuality = 92;
constexpr double hairlineAlpha = 0.18;
// Lossless LZW: an uncompressed TIFF of a 5K screenshot would take 59 MB.
constexpr int tiffLzw = 1;
// Every drawing operation works on 8-bit premultiplied pixels, QPainter's fastest target.
constexpr QImage::Format workingFormat = QImage::Format_ARGB32_Premultiplied;

bool usable(const QImage &image)
{
    return !image.isNull() && image.width() > 0 && image.height() > 0;
}

// The image's own colour space when it has an RGB one, else sRGB (an image without a usable space,
// such as a grey one, is read as sRGB).
QColorSpace workingSpace(const QImage &image)
{
    const QColorSpace space = image.colorSpace();
    return space.isValid() ? space : QColorSpace(QColorSpace::SRgb);
}

// A transparent canvas in the image's working colour space; null when memory runs out.
QImage canvasFor(const QImage &image, int width, int height)
{
    QImage canvas(width, height, workingFormat);
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::transparent);
    canvas.setColorSpace(workingSpace(image));
    return canvas;
}

// The image in the working format and colour space, pixel for pixel.
QImage working(const QImage &image)
{
    QImage converted = image.convertToFormat(workingFormat);
    if (!converted.isNull())
        converted.setColorSpace(workingSpace(image));
    return converted;
}

std::optional<QImage> answer(QImage image)
{
    if (image.isNull())
        return std::nullopt;
    return image;
}

void setDotsPerInch(QImage &image, double dotsPerInch)
{
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

// JPEG has no alpha: transparent areas become white rather than black.
QImage flattenedOnWhite(const QImage &image)
{
    QImage canvas(image.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return image;
    canvas.fill(Qt::white);
    canvas.setColorSpace(workingSpace(image));
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.end();
    return canvas;
}

std::optional<QByteArray> writeWithQt(QImage image, const char *format, double dotsPerInch, int quality,
                                      int compression = 0)
{
    setDotsPerInch(image, dotsPerInch);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setCompression(compression);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

constexpr const char *context = "quillo::ImageOps";

constexpr qint64 decodeLimitBytes = qint64(ImageOps::decodeLimitMegabytes) << 20;

// At 4 bytes a pixel (what the image costs once drawn), or more where the decoder gives deeper pixels
// (16 bits a channel): the decoder's own allocation limit counts those, and its refusal would otherwise
// read as a file that is no image. format: as the reader answers it, which for a broken JPEG header is
// whatever its memory held, so anything outside the enumeration counts as 4 bytes.
bool overLimit(const QSize &size, int format = QImage::Format_Invalid)
{
    int bytesPerPixel = 4;
    if (format > QImage::Format_Invalid && format < QImage::NImageFormats)
        bytesPerPixel = std::max(4, QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel() / 8);
    return size.isValid() && qint64(size.width()) * size.height() * bytesPerPixel > decodeLimitBytes;
}

// name: the file's, empty for data that has none.
Error unreadable(const QString &name)
{
    if (name.isEmpty())
        return Error::translated(
            Error::Kind::unreadable, context,
            QT_TRANSLATE_NOOP("quillo::ImageOps", "The data is not an image that can be opened."));
    return Error::translated(
        Error::Kind::unreadable, context,
        QT_TRANSLATE_NOOP("quillo::ImageOps", "“%1” is not an image that can be opened."), name);
}

Error tooLarge(const QString &name)
{
    if (name.isEmpty())
        return Error::translated(Error::Kind::unreadable, context,
                                 QT_TRANSLATE_NOOP("quillo::ImageOps", "The image is too large to open."));
    return Error::translated(Error::Kind::unreadable, context,
                             QT_TRANSLATE_NOOP("quillo::ImageOps", "“%1” is too large to open."), name);
}

Error notSupported(const QString &name)
{
    if (name.isEmpty())
        return Error::translated(
            Error::Kind::unreadable, context,
            QT_TRANSLATE_NOOP("quillo::ImageOps",
                              "The data is not a PNG, JPEG, HEIC, TIFF, WebP, GIF or BMP image."));
    return Error::translated(
        Error::Kind::unreadable, context,
        QT_TRANSLATE_NOOP("quillo::ImageOps", "“%1” is not a PNG, JPEG, HEIC, TIFF, WebP, GIF or BMP image."),
        name);
}

// The Qt reader for the formats we open, told by the first bytes (a suffix says nothing); null for any
// other. Qt's plugins for rarer formats do not all honour the allocation limit, so they never see outside
// data.
const char *qtFormatOf(const QByteArray &head)
{
    struct Signature
    {
        QByteArrayView bytes;
        const char *format;
    };
    static constexpr Signature signatures[] = {
        {QByteArrayView("\x89PNG\r\n\x1a\n", 8), "png"},
        {QByteArrayView("\xff\xd8\xff", 3), "jpeg"},
        {QByteArrayView("GIF87a", 6), "gif"},
        {QByteArrayView("GIF89a", 6), "gif"},
        {QByteArrayView("BM", 2), "bmp"},
        {QByteArrayView("II*\0", 4), "tiff"},
        {QByteArrayView("MM\0*", 4), "tiff"},
    };
    for (const Signature &signature : signatures) {
        if (head.startsWith(signature.bytes))
            return signature.format;
    }
    // A RIFF container: its chunk size, then the form type.
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    return nullptr;
}

Result<QImage> readLimited(QImageReader &reader, const QString &name, std::optional<int> longestSide)
{
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(ImageOps::decodeLimitMegabytes);
    reader.setAutoTransform(true);
    // Some format plugins ignore the allocation limit; the announced size is checked here as well.
    const QSize announced = reader.size();
    if (overLimit(announced, int(reader.imageFormat())))
        return tooLarge(name);
    // Fitting into a square does not depend on the orientation applied after the read. JPEG shrinks while
    // it decodes, so a large photo never exists at full size.
    if (longestSide && announced.isValid() && std::max(announced.width(), announced.height()) > *longestSide)
        reader.setScaledSize(announced.scaled(*longestSide, *longestSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (!usable(image))
        return unreadable(name);
    return image;
}

constexpr qint64 densityProbeBytes = 64 * 1024;
constexpr int onePixelAPointDotsPerMeter = 2835; // 72 dots per inch

// Whether a PNG states its density (a pHYs chunk before the image data); none when head ends first. Qt gives
// a PNG without one the screen's density, which would make a plain picture from elsewhere smaller than its
// pixels; such a picture is one pixel a point.
std::optional<bool> pngStatesDensity(const QByteArray &head)
{
    qsizetype at = 8;
    while (at + 8 <= head.size()) {
        const auto *bytes = reinterpret_cast<const uchar *>(head.constData()) + at;
        const quint32 length =
            quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
        const QByteArrayView type(head.constData() + at + 4, 4);
        if (type == "pHYs")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        at += qsizetype(12) + length;
    }
    return std::nullopt;
}

// device: open for reading, at its start; size: its length in bytes.
Result<QImage> decodeFrom(QIODevice &device, qint64 size, const QString &name,
                          std::optional<int> longestSide = std::nullopt)
{
    const QByteArray head = device.peek(64);
    if (HeifCodec::recognizes(head)) {
        // A file bigger than any image we accept is not read into memory.
        if (size > decodeLimitBytes)
            return tooLarge(name);
        const QByteArray bytes = device.readAll();
        if (const std::optional<QImage> image = HeifCodec::decode(bytes, decodeLimitBytes))
            return *image;
        if (const std::optional<QSize> announced = HeifCodec::announcedSize(bytes);
            announced && overLimit(*announced))
            return tooLarge(name);
        return unreadable(name);
    }
    const char *format = qtFormatOf(head);
    if (!format)
        return notSupported(name);
    const std::optional<bool> statesDensity =
        qstrcmp(format, "png") == 0 ? pngStatesDensity(device.peek(densityProbeBytes)) : std::optional(true);
    QImageReader reader(&device, format);
    Result<QImage> image = readLimited(reader, name, longestSide);
    if (image && statesDensity == false) {
        image->setDotsPerMeterX(onePixelAPointDotsPerMeter);
        image->setDotsPerMeterY(onePixelAPointDotsPerMeter);
    }
    return image;
}

} // namespace

bool ImageOps::isAlpha32(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied ||
           format == QImage::Format_RGBA8888 || format == QImage::Format_RGBA8888_Premultiplied;
}

bool ImageOps::opaqueRows(const QImage &image, int first, int end)
{
    const QImage::Format format = image.format();
    if (!isAlpha32(format))
        return false;
    // ARGB32 keeps alpha in the top bits of a native word; RGBA8888 in the fourth byte in memory.
    const bool byteOrder =
        format == QImage::Format_RGBA8888 || format == QImage::Format_RGBA8888_Premultiplied;
    const int width = image.width();
    quint32 all = 0xffffffffu;
    for (int y = std::max(first, 0); y < std::min(end, image.height()); ++y) {
        const auto *pixels = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            all &= pixels[x];
    }
    return ((byteOrder ? qFromLittleEndian(all) : all) >> 24) == 0xff;
}

QImage ImageOps::grey(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_Grayscale8)
        return image;
    // A strip of an indexed picture would lose its colour table.
    if (image.depth() < 16)
        return image.convertToFormat(QImage::Format_Grayscale8);
    // Strips small enough for the allocator's own heap: a large block's fresh pages each cost a fault.
    constexpr int stripRows = 32;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    grey.setDotsPerMeterX(image.dotsPerMeterX());
    grey.setDotsPerMeterY(image.dotsPerMeterY());
    grey.setDevicePixelRatio(image.devicePixelRatio());
    grey.setColorSpace(image.colorSpace());
    // Rows are written through these from several threads: scanLine() would touch the image's shared state.
    uchar *const bits = grey.bits();
    const qsizetype bytesPerLine = grey.bytesPerLine();
    const int strips = (image.height() + stripRows - 1) / stripRows;
    BandWorkers::run(strips, [&](int strip) {
        const int top = strip * stripRows;
        const int rows = std::min(stripRows, image.height() - top);
        QImage view(image.constScanLine(top), image.width(), rows, image.bytesPerLine(), image.format());
        view.setColorSpace(image.colorSpace());
        const QImage part = view.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < rows; ++y)
            std::memcpy(bits + (top + y) * bytesPerLine, part.constScanLine(y), size_t(image.width()));
    });
    return grey;
}

QImage ImageOps::inSRgb(const QImage &image)
{
    const QColorSpace space = image.colorSpace();
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb))
        return image;
    return image.convertedToColorSpace(QColorSpace::SRgb);
}

quint32 ImageOps::Bitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const qsizetype offset = (qsizetype(y) * width + x) * 4;
    if (offset + 4 > data.size())
        return 0;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + offset;
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

QSize ImageOps::fittedSize(const QSize &size, int longestSide)
{
    const int longest = std::max(size.width(), size.height());
    if (longestSide <= 0 || longestSide >= longest)
        return size;
    const double factor = double(longestSide) / longest;
    return {std::max(1, int(factor * size.width())), std::max(1, int(factor * size.height()))};
}

std::optional<ImageOps::Bitmap> ImageOps::bitmap(const QImage &image, std::optional<int> longestSide)
{
    if (!usable(image))
        return std::nullopt;
    const QSize fitted = longestSide ? fittedSize(image.size(), *longestSide) : image.size();
    const int width = fitted.width();
    const int height = fitted.height();
    QImage source = inSRgb(image);
    if (source.size() != QSize(width, height))
        source = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (source.isNull())
        return std::nullopt;

    Bitmap result;
    result.width = width;
    result.height = height;
    const qsizetype rowBytes = qsizetype(width) * 4;
    result.data.resize(rowBytes * height);
    if (result.data.size() != rowBytes * height)
        return std::nullopt;
    // Converted straight into the answer's bytes: a full-size intermediate image would cost another
    // 59 MB and its page faults at 5K.
    QImage target(reinterpret_cast<uchar *>(result.data.data()), width, height, rowBytes,
                  QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
    painter.end();
    return result;
}

std::optional<QColor> ImageOps::color(const QImage &image, int x, int y)
{
    if (!usable(image) || x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return std::nullopt;
    const QImage one = inSRgb(image.copy(x, y, 1, 1)).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (one.isNull())
        return std::nullopt;
    const uchar *rgba = one.constScanLine(0);
    return QColor::fromRgbF(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, 1.0f);
}

std::optional<QImage> ImageOps::resize(const QImage &image, int width, int height)
{
    if (!usable(image) || width <= 0 || height <= 0)
        return std::nullopt;
    // A capture already in a format Qt scales as it is goes in untouched: a converted (or merely re-tagged,
    // which detaches) copy of a 5K screen is 59 MB of fresh memory, slower than the smooth scaling itself.
    const bool asItIs = image.format() == QImage::Format_RGB32 || image.format() == workingFormat;
    const QImage source = asItIs ? image : working(image);
    if (source.isNull())
        return std::nullopt;
    QImage result = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (result.format() != workingFormat)
        result = std::move(result).convertToFormat(workingFormat);
    if (!result.isNull())
        result.setColorSpace(workingSpace(image));
    return answer(result);
}

Result<QByteArray> ImageOps::encode(const QImage &image, FileFormat format, double scale)
{
    if (!usable(image) || !std::isfinite(scale) || scale <= 0)
        return Error::translated(
            Error::Kind::invalid, context,
            QT_TRANSLATE_NOOP("quillo::ImageOps", "the image could not be encoded as %1"), enumLabel(format));
    const double dpi = dotsPerInch(scale);
    std::optional<QByteArray> bytes;
    switch (format) {
    case FileFormat::png:
        // Pixels decoded from a PNG and unchanged since keep that file's pixel data: encoding again would
        // give the same picture, slower.
        if (const std::optional<QByteArray> origin = EncodedOrigin::bytesOf(image, "png"))
            bytes = PngEncoder::restamp(*origin, image, dpi);
        if (!bytes)
            bytes = PngEncoder::encode(image, dpi);
        break;
    case FileFormat::jpg:
        bytes = writeWithQt(flattenedOnWhite(image), "jpeg", dpi, lossyQuality);
        break;
    case FileFormat::heic:
        bytes = HeifCodec::encode(image, dpi, lossyQuality);
        break;
    case FileFormat::tiff:
        bytes = writeWithQt(image, "tiff", dpi, -1, tiffLzw);
        break;
    }
    if (!bytes && format == FileFormat::heic && !HeifCodec::moduleError().isEmpty())
        return Error::translated(Error::Kind::unavailable, context,
                                 QT_TRANSLATE_NOOP("quillo::ImageOps", "HEIC images cannot be written: %1"),
                                 HeifCodec::moduleError());
    if (!bytes)
        return Error::translated(
            Error::Kind::failed, context,
            QT_TRANSLATE_NOOP("quillo::ImageOps", "the image could not be encoded as %1"), enumLabel(format));
    return *std::move(bytes);
}

std::optional<QImage> ImageOps::hairlineBorder(const QImage &image)
{
    if (!usable(image))
        return std::nullopt;
    QImage canvas = canvasFor(image, image.width(), image.height());
    if (canvas.isNull())
        return std::nullopt;
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink(Qt::black);
    ink.setAlphaF(float(hairlineAlpha));
    painter.setPen(QPen(ink, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(canvas.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.end();
    return canvas;
}

QSizeF ImageOps::pointSize(const QImage &image)
{
    return pointSize(image.size(), image.dotsPerMeterX(), image.dotsPerMeterY());
}

QSizeF ImageOps::pointSize(QSize pixels, int dotsPerMeterX, int dotsPerMeterY)
{
    // Files keep their density in whole dots per metre, so 72 dpi comes back as 72.009: the nearest whole
    // dot per inch is what the writer meant, and a file written at 72 x scale dpi comes back at that scale.
    // A resolution far from any screen's (outside 1/8 to 8 times 72 dpi) is a broken or hostile file, not
    // a picture meant to open at 1/1000 or 10,000 times its pixels: it counts as one pixel a point.
    const auto points = [](int length, int dotsPerMeter) {
        const double dotsPerInch = std::round(double(dotsPerMeter) * 0.0254);
        const bool plausible = dotsPerInch >= 72.0 / maxDensityRatio && dotsPerInch <= 72.0 * maxDensityRatio;
        return plausible ? length * 72.0 / dotsPerInch : double(length);
    };
    return QSizeF(points(pixels.width(), dotsPerMeterX), points(pixels.height(), dotsPerMeterY));
}

std::optional<QImage> ImageOps::trimTransparent(const QImage &image)
{
    const std::optional<Bitmap> pixels = bitmap(image);
    if (!pixels)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(pixels->data.constData());
    int left = pixels->width, right = -1, top = pixels->height, bottom = -1;
    for (int y = 0; y < pixels->height; ++y) {
        const uchar *row = bytes + qsizetype(y) * pixels->width * 4;
        for (int x = 0; x < pixels->width; ++x) {
            if (row[x * 4 + 3] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return std::nullopt;
    return crop(image, QRect(QPoint(left, top), QPoint(right, bottom)));
}

std::optional<QImage> ImageOps::rotate(const QImage &image, bool clockwise)
{
    if (!usable(image))
        return std::nullopt;
    const QImage source = working(image);
    if (source.isNull())
        return std::nullopt;
    // Quarter turns are exact pixel moves in Qt (no resampling).
    QImage result = source.transformed(QTransform().rotate(clockwise ? 90 : -90));
    if (result.size() != QSize(image.height(), image.width()))
        return std::nullopt;
    result.setColorSpace(workingSpace(image));
    return result;
}

std::optional<QImage> ImageOps::flip(const QImage &image, bool horizontal)
{
    if (!usable(image))
        return std::nullopt;
    const QImage source = working(image);
    if (source.isNull())
        return std::nullopt;
    QImage result = source.mirrored(horizontal, !horizontal);
    if (!result.isNull())
        result.setColorSpace(workingSpace(image));
    return answer(result);
}

std::optional<QImage> ImageOps::crop(const QImage &image, const QRect &pixels)
{
    if (!usable(image))
        return std::nullopt;
    const QRect inside = pixels.intersected(image.rect());
    if (inside.isEmpty())
        return std::nullopt;
    return answer(image.copy(inside));
}

Result<QImage> ImageOps::decode(const QByteArray &bytes)
{
    const QString name;
    if (bytes.isEmpty())
        return unreadable(name);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return unreadable(name);
    return decodeFrom(buffer, copy.size(), name);
}

Result<QImage> ImageOps::load(const QString &path)
{
    return load(path, std::nullopt);
}

Result<QImage> ImageOps::load(const QString &path, std::optional<int> longestSide)
{
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    // Only regular files: opening a FIFO or a device would block or read without end.
    const Result<std::unique_ptr<QFile>> file = RegularFile::openFile(path, RegularFile::Links::follow);
    if (!file)
        return file.error();
    return decodeFrom(**file, (*file)->size(), name, longestSide);
}

} // namespace quillo
