// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>

namespace quillo {

// Reads a raw deflate stream (RFC 1951) far enough to find its final block, decoding codes without producing
// output. The PNG encoder joins independently compressed slices into one stream: every slice but the last
// needs its final bit cleared, and the next slice must start right after the end-of-block code.
// Answers none for a stream that is malformed or ends before its final block does.
class DeflateBlockWalker
{
public:
    struct End
    {
        quint64 finalHeaderBit = 0; // position of the BFINAL bit of the last block
        quint64 endBit = 0;         // first bit after its end-of-block code
    };

    DeflateBlockWalker(const uchar *data, qsizetype size) : m_data(data), m_size(size) {}

    std::optional<End> walk();

private:
    static constexpr int maxBits = 15;
    static constexpr int tableBits = 11;

    struct Huffman
    {
        quint16 count[maxBits + 1] = {};
        quint16 symbol[288] = {};
        const quint8 *extra = nullptr; // extra bits per symbol, or none
        // Entries for codes up to tableBits long: symbol << 5 | (length + extra bits); 0 for longer codes.
        quint16 table[1 << tableBits] = {};
        bool build(const quint8 *lengths, int n, const quint8 *extraBits);
    };

    quint64 position() const { return quint64(m_next) * 8 - quint64(m_count); }
    void seek(quint64 bit);
    void refill();
    quint32 peek(int n);
    void skip(int n);
    quint32 bits(int n);
    int decode(const Huffman &h);
    int decodeLong(const Huffman &h);
    bool storedBlock();
    bool dynamicBlock();
    bool codes(const Huffman &literal, const Huffman &distance);
    static const std::pair<Huffman, Huffman> &fixedTables();

    const uchar *m_data;
    qsizetype m_size;
    qsizetype m_next = 0; // next byte to load into the bit buffer
    quint64 m_buffer = 0; // bits not yet consumed, the next one lowest
    int m_count = 0;      // how many bits m_buffer holds
};

} // namespace quillo
