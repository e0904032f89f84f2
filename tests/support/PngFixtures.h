// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hand-made PNG files for the decoders' limits.
#include <QByteArray>
#include <QtEndian>

namespace quillo::test {

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    chunk += body;
    chunk.append(4, '\0');
    qToBigEndian<quint32>(crc32(body), chunk.data() + chunk.size() - 4);
    return chunk;
}

// A PNG whose header announces 20000 x 20000 RGBA pixels (1.6 GB decoded), with a few rows of data.
inline QByteArray decompressionBomb()
{
    return QByteArray::fromHex("89504e470d0a1a0a") +
           pngChunk("IHDR", QByteArray::fromHex("00004e2000004e200806000000")) +
           pngChunk("IDAT", qCompress(QByteArray(100000, '\0')).mid(4)) + pngChunk("IEND", {});
}

} // namespace quillo::test
