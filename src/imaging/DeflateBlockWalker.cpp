// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/DeflateBlockWalker.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>

namespace quillo {

namespace {

// The extra bits that follow a length or distance symbol; the walker only skips them, so they are
// folded into the table entries and skipped with the code.
constexpr std::array<quint8, 288> lengthExtra = [] {
    constexpr quint8 bySymbol[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<quint8, 288> table{}; // literals and end of block have none
    for (int i = 0; i < 29; ++i)
        table[size_t(257 + i)] = bySymbol[i];
    return table;
}();
constexpr quint8 distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

} // namespace

std::optional<DeflateBlockWalker::End> DeflateBlockWalker::walk()
{
    for (;;) {
        const quint64 header = position();
        const bool final = bits(1);
        const quint32 type = bits(2);
        bool ok = false;
        if (type == 0)
            ok = storedBlock();
        else if (type == 1)
            ok = codes(fixedTables().first, fixedTables().second);
        else if (type == 2)
            ok = dynamicBlock();
        if (!ok || position() > quint64(m_size) * 8)
            return std::nullopt;
        if (final)
            return End{header, position()};
    }
}

void DeflateBlockWalker::seek(quint64 bit)
{
    m_next = qsizetype(bit / 8);
    m_buffer = 0;
    m_count = 0;
    skip(int(bit % 8));
}

// Keeps at least 56 bits buffered; bytes past the end read as zero (position() then tells).
Q_ALWAYS_INLINE void DeflateBlockWalker::refill()
{
    if (m_next + 8 <= m_size) {
        quint64 word;
        std::memcpy(&word, m_data + m_next, 8);
        m_buffer |= qFromLittleEndian(word) << m_count;
        m_next += (63 - m_count) / 8;
        m_count |= 56;
        return;
    }
    while (m_count <= 56) {
        m_buffer |= quint64(m_next < m_size ? m_data[m_next] : 0) << m_count;
        ++m_next;
        m_count += 8;
    }
}

Q_ALWAYS_INLINE quint32 DeflateBlockWalker::peek(int n)
{
    if (m_count < n)
        refill();
    return quint32(m_buffer & ((quint64(1) << n) - 1));
}

Q_ALWAYS_INLINE void DeflateBlockWalker::skip(int n)
{
    if (m_count < n)
        refill();
    m_buffer >>= n;
    m_count -= n;
}

quint32 DeflateBlockWalker::bits(int n)
{
    const quint32 value = peek(n);
    skip(n);
    return value;
}

Q_ALWAYS_INLINE int DeflateBlockWalker::decode(const Huffman &h)
{
    const quint16 entry = h.table[peek(tableBits)];
    if (entry) {
        skip(entry & 31);
        return entry >> 5;
    }
    return decodeLong(h);
}

int DeflateBlockWalker::decodeLong(const Huffman &h)
{
    // Canonical decoding one bit at a time for the rare codes longer than the table.
    int code = 0, first = 0, index = 0;
    for (int length = 1; length <= maxBits; ++length) {
        code |= int(bits(1));
        const int count = h.count[length];
        if (code - count < first) {
            const int symbol = h.symbol[index + (code - first)];
            skip(h.extra ? h.extra[symbol] : 0);
            return symbol;
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

bool DeflateBlockWalker::storedBlock()
{
    skip(int(m_count % 8)); // to the byte boundary
    const quint32 length = bits(16);
    const quint32 complement = bits(16);
    if ((length ^ 0xffffu) != complement)
        return false;
    seek(position() + quint64(length) * 8);
    return true;
}

bool DeflateBlockWalker::dynamicBlock()
{
    static constexpr quint8 order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int literals = int(bits(5)) + 257;
    const int distances = int(bits(5)) + 1;
    const int codeLengthCount = int(bits(4)) + 4;
    quint8 lengths[320] = {};
    for (int i = 0; i < codeLengthCount; ++i)
        lengths[order[i]] = quint8(bits(3));
    Huffman lengthCode;
    if (literals > 286 || distances > 30 || !lengthCode.build(lengths, 19, nullptr))
        return false;
    std::fill(std::begin(lengths), std::end(lengths), 0);
    for (int i = 0; i < literals + distances;) {
        const int symbol = decode(lengthCode);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[i++] = quint8(symbol);
            continue;
        }
        int repeat = 0;
        quint8 value = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            repeat = 3 + int(bits(2));
        } else if (symbol == 17) {
            repeat = 3 + int(bits(3));
        } else {
            repeat = 11 + int(bits(7));
        }
        if (i + repeat > literals + distances)
            return false;
        while (repeat--)
            lengths[i++] = value;
    }
    if (lengths[256] == 0)
        return false;
    auto literal = std::make_unique<Huffman>();
    auto distance = std::make_unique<Huffman>();
    if (!literal->build(lengths, literals, lengthExtra.data()) ||
        !distance->build(lengths + literals, distances, distanceExtra))
        return false;
    return codes(*literal, *distance);
}

bool DeflateBlockWalker::codes(const Huffman &literal, const Huffman &distance)
{
    // This loop runs over the whole slice: one refill up front holds a length with its distance and all their
    // extra bits (at most 48), so the reads inside decode never need one.
    const quint64 limit = quint64(m_size) * 8;
    for (;;) {
        if (m_count < 48)
            refill();
        if (position() > limit)
            return false;
        const int symbol = decode(literal);
        if (symbol < 0)
            return false;
        if (symbol < 256)
            continue;
        if (symbol == 256)
            return position() <= limit;
        if (symbol > 285)
            return false;
        const int d = decode(distance); // both with their extra bits
        if (d < 0 || d >= 30)
            return false;
    }
}

const std::pair<DeflateBlockWalker::Huffman, DeflateBlockWalker::Huffman> &DeflateBlockWalker::fixedTables()
{
    static const auto tables = [] {
        auto result = std::make_unique<std::pair<Huffman, Huffman>>();
        quint8 lengths[288];
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + 288, 8);
        result->first.build(lengths, 288, lengthExtra.data());
        std::fill(lengths, lengths + 30, 5);
        result->second.build(lengths, 30, distanceExtra);
        return result;
    }();
    return *tables;
}

bool DeflateBlockWalker::Huffman::build(const quint8 *lengths, int n, const quint8 *extraBits)
{
    extra = extraBits;
    for (int i = 0; i < n; ++i)
        ++count[lengths[i]];
    count[0] = 0;
    int left = 1;
    for (int length = 1; length <= maxBits; ++length) {
        left = (left << 1) - count[length];
        if (left < 0)
            return false; // over-subscribed
    }
    quint16 offsets[maxBits + 2] = {};
    for (int length = 1; length <= maxBits; ++length)
        offsets[length + 1] = quint16(offsets[length] + count[length]);
    int nextCode[maxBits + 1] = {};
    for (int length = 1, code = 0; length <= maxBits; ++length) {
        code = (code + count[length - 1]) << 1;
        nextCode[length] = code;
    }
    for (int s = 0; s < n; ++s) {
        const int length = lengths[s];
        if (!length)
            continue;
        symbol[offsets[length]++] = quint16(s);
        const int code = nextCode[length]++;
        if (length > tableBits)
            continue;
        int reversed = 0;
        for (int b = 0; b < length; ++b)
            reversed |= ((code >> b) & 1) << (length - 1 - b);
        for (int fill = reversed; fill < (1 << tableBits); fill += 1 << length)
            table[fill] = quint16(s << 5 | (length + (extra ? extra[s] : 0)));
    }
    return true;
}

} // namespace quillo
