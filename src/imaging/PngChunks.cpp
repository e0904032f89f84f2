// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PngChunks.h"

#include <QtEndian>

#include <libdeflate.h>

namespace quillo {

bool PngChunks::Chunk::crcHolds() const
{
    // The CRC covers the type and the data, which lie together after the length.
    const quint32 stored = qFromBigEndian<quint32>(whole.data() + whole.size() - 4);
    return libdeflate_crc32(0, whole.data() + 4, size_t(whole.size() - 8)) == stored;
}

std::optional<std::vector<PngChunks::Chunk>> PngChunks::of(QByteArrayView png)
{
    if (!png.startsWith(signature()))
        return std::nullopt;
    std::vector<Chunk> chunks;
    qsizetype at = signature().size();
    while (png.size() - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(png.data() + at);
        if (length > 0x7fffffffu || qsizetype(length) > png.size() - at - 12)
            return std::nullopt;
        const QByteArrayView whole = png.sliced(at, 12 + qsizetype(length));
        chunks.push_back({whole.sliced(4, 4), whole.sliced(8, qsizetype(length)), whole});
        at += whole.size();
        if (chunks.back().type == QByteArrayView("IEND"))
            return chunks;
    }
    return std::nullopt;
}

} // namespace quillo
