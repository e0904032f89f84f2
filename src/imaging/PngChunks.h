// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <optional>
#include <vector>

namespace quillo {

// The chunk layout of a PNG file, read without trusting it: every length is checked against the bytes
// there before a chunk is handed out. Views into the caller's bytes, valid while they are.
class PngChunks
{
public:
    struct Chunk
    {
        QByteArrayView type;
        QByteArrayView data;
        QByteArrayView whole; // length, type, data and CRC

        // Whether the stored CRC matches the chunk's type and data.
        bool crcHolds() const;
    };

    PngChunks() = delete;

    static QByteArrayView signature() { return QByteArrayView("\x89PNG\r\n\x1a\n", 8); }

    // The chunks of png in order, up to and with IEND; none when png lacks the signature, a chunk runs past
    // the end or IEND is missing.
    static std::optional<std::vector<Chunk>> of(QByteArrayView png);
};

} // namespace quillo
