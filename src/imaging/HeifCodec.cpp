// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/HeifCodec.h"

#include "core/ModuleTable.h"
#include "imaging/HeifFunctions.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace quillo {

namespace {

using Module = ModuleTable<HeifFunctions>;

void putU16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void putU32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void putEntry(QByteArray &bytes, quint16 tag, quint16 type, quint32 count, quint32 valueOrOffset)
{
    putU16(bytes, tag);
    putU16(bytes, type);
    putU32(bytes, count);
    putU32(bytes, valueOrOffset);
}

} // namespace

QByteArray HeifCodec::exifResolution(double dotsPerInch)
{
    constexpr quint16 shortType = 3;
    constexpr quint16 rationalType = 5;
    constexpr quint16 inches = 2;
    constexpr quint32 denominator = 1000;
    const auto numerator = quint32(qRound64(dotsPerInch * denominator));
    constexpr quint32 ifdOffset = 8;
    constexpr quint16 entries = 3;
    constexpr quint32 valuesOffset = ifdOffset + 2 + entries * 12 + 4;

    QByteArray bytes("II", 2);
    putU16(bytes, 42);
    putU32(bytes, ifdOffset);
    putU16(bytes, entries);
    putEntry(bytes, 0x011A, rationalType, 1, valuesOffset);     // XResolution
    putEntry(bytes, 0x011B, rationalType, 1, valuesOffset + 8); // YResolution
    putEntry(bytes, 0x0128, shortType, 1, inches);              // ResolutionUnit (value left-aligned)
    putU32(bytes, 0);                                           // no next IFD
    for (int i = 0; i < 2; ++i) {
        putU32(bytes, numerator);
        putU32(bytes, denominator);
    }
    return bytes;
}

bool HeifCodec::canEncode()
{
    const HeifFunctions *module = Module::functions();
    return module && module->canEncode();
}

std::optional<QByteArray> HeifCodec::encode(const QImage &image, double dotsPerInch, int quality)
{
    if (image.isNull())
        return std::nullopt;
    const HeifFunctions *module = Module::functions();
    if (!module)
        return std::nullopt;
    return module->encode(image, exifResolution(dotsPerInch), quality);
}

bool HeifCodec::recognizes(const QByteArray &head)
{
    // The brands libheif reads as its own from the file-type box at the start; told without loading it, as
    // every file the agent opens is sniffed here.
    static constexpr std::array<const char *, 3> readableBrands{"heic", "heix", "avif"};
    if (head.size() < 12 || std::memcmp(head.constData() + 4, "ftyp", 4) != 0)
        return false;
    const char *brand = head.constData() + 8;
    return std::any_of(readableBrands.begin(), readableBrands.end(),
                       [brand](const char *known) { return std::memcmp(brand, known, 4) == 0; });
}

std::optional<QSize> HeifCodec::announcedSize(const QByteArray &bytes)
{
    if (!recognizes(bytes))
        return std::nullopt;
    const HeifFunctions *module = Module::functions();
    return module ? module->announcedSize(bytes) : std::nullopt;
}

std::optional<QImage> HeifCodec::decode(const QByteArray &bytes, qint64 maxBytes)
{
    if (!recognizes(bytes))
        return std::nullopt;
    const HeifFunctions *module = Module::functions();
    return module ? module->decode(bytes, maxBytes) : std::nullopt;
}

bool HeifCodec::moduleLoaded()
{
    return Module::loaded();
}

QString HeifCodec::moduleError()
{
    return Module::loadError();
}

} // namespace quillo
