// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/GifBlockWalker.h"

#include <QByteArray>

#include <algorithm>
#include <optional>

namespace quillo {

namespace {

// The device's bytes in chunks: a frame's data is a chain of sub-blocks of at most 255 bytes, and reading
// them one by one from the device would cost a call each.
class ByteCursor
{
public:
    explicit ByteCursor(QIODevice &device) : m_device(device) {}

    std::optional<uchar> next()
    {
        if (m_at == m_chunk.size() && !refill())
            return std::nullopt;
        return uchar(m_chunk.at(m_at++));
    }

    bool skip(qint64 count)
    {
        while (count > 0) {
            if (m_at == m_chunk.size() && !refill())
                return false;
            const qint64 step = std::min<qint64>(count, m_chunk.size() - m_at);
            m_at += qsizetype(step);
            count -= step;
        }
        return true;
    }

    // The sub-blocks that follow, up to their zero-length end.
    bool skipSubBlocks()
    {
        for (;;) {
            const std::optional<uchar> length = next();
            if (!length)
                return false;
            if (*length == 0)
                return true;
            if (!skip(*length))
                return false;
        }
    }

private:
    bool refill()
    {
        constexpr qint64 chunkBytes = 64 * 1024;
        m_chunk = m_device.read(chunkBytes);
        m_at = 0;
        return !m_chunk.isEmpty();
    }

    QIODevice &m_device;
    QByteArray m_chunk;
    qsizetype m_at = 0;
};

// The bytes of a colour table whose flag and size sit in packed (a screen or image descriptor's field).
qint64 colourTableBytes(uchar packed)
{
    return (packed & 0x80) ? 3 * (qint64(2) << (packed & 0x07)) : 0;
}

} // namespace

bool GifBlockWalker::hasSeveralFrames(QIODevice &device)
{
    constexpr uchar extension = 0x21;
    constexpr uchar imageDescriptor = 0x2C;
    constexpr int headerBytes = 6;
    constexpr int screenDescriptorBytes = 7;
    constexpr int imageDescriptorBytes = 9; // after its introducer
    const QByteArray head = device.read(headerBytes + screenDescriptorBytes);
    if (head.size() < headerBytes + screenDescriptorBytes ||
        !(head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        return false;
    ByteCursor cursor(device);
    if (!cursor.skip(colourTableBytes(uchar(head.at(10)))))
        return false;
    int frames = 0;
    // Any other introducer (the trailer 0x3B among them) ends what a decoder reads.
    for (;;) {
        const std::optional<uchar> introducer = cursor.next();
        if (introducer == extension) {
            if (!cursor.next() || !cursor.skipSubBlocks())
                return false;
        } else if (introducer == imageDescriptor) {
            if (++frames == 2)
                return true;
            // Position and size, then the packed field; the local colour table, the LZW code size, then the
            // picture's sub-blocks.
            const std::optional<uchar> packed =
                cursor.skip(imageDescriptorBytes - 1) ? cursor.next() : std::nullopt;
            if (!packed || !cursor.skip(colourTableBytes(*packed)) || !cursor.next() ||
                !cursor.skipSubBlocks())
                return false;
        } else {
            return false;
        }
    }
}

} // namespace quillo
