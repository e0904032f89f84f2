// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/DeflateBlockWalker.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <memory>
#include <random>
#include <vector>

namespace quillo::test {
namespace {

using Bytes = std::vector<uchar>;

std::optional<DeflateBlockWalker::End> walk(const Bytes &bytes)
{
    return DeflateBlockWalker(bytes.data(), qsizetype(bytes.size())).walk();
}

// Hand-made streams whose block boundaries are known bit for bit (bits are read lowest first).
TEST(DeflateBlockWalkerTest, FindsTheFinalBlockOfHandMadeStreams)
{
    struct Case
    {
        const char *name;
        Bytes bytes;
        quint64 finalHeaderBit;
        quint64 endBit;
    };
    const Case cases[] = {
        {"one final stored block", {0x01, 0x03, 0x00, 0xfc, 0xff, 'a', 'b', 'c'}, 0, 64},
        {"an empty final fixed block ends inside its second byte", {0x03, 0x00}, 0, 10},
        {"an empty stored block, then the final fixed one",
         {0x00, 0x00, 0x00, 0xff, 0xff, 0x03, 0x00},
         40,
         50},
        // A fixed block of 10 bits, then a final stored block whose length starts on the next byte.
        {"a stored block after an unaligned one", {0x02, 0x04, 0x01, 0x00, 0xfe, 0xff, 'x'}, 10, 56},
        {"bytes after the final block are not read", {0x03, 0x00, 0xff, 0xff}, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto end = walk(c.bytes);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->finalHeaderBit, c.finalHeaderBit);
        EXPECT_EQ(end->endBit, c.endBit);
    }
}

TEST(DeflateBlockWalkerTest, RefusesWhatIsNoCompleteStream)
{
    struct Case
    {
        const char *name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"the reserved block type", {0x07, 0x00}},
        {"a stored length whose complement does not match", {0x01, 0x03, 0x00, 0xfc, 0xfe, 'a', 'b', 'c'}},
        {"a stored block longer than the data", {0x01, 0x03, 0x00, 0xfc, 0xff, 'a'}},
        {"no final block", {0x00, 0x00, 0x00, 0xff, 0xff}},
        {"a fixed block without its end code", {0x03}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(walk(c.bytes));
    }
}

QByteArray compress(const QByteArray &raw, int level)
{
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(level), libdeflate_free_compressor);
    QByteArray out(qsizetype(libdeflate_deflate_compress_bound(compressor.get(), size_t(raw.size()))), '\0');
    out.resize(qsizetype(libdeflate_deflate_compress(compressor.get(), raw.constData(), size_t(raw.size()),
                                                     out.data(), size_t(out.size()))));
    return out;
}

// Pseudo-random bytes with skewed frequencies: byte k is about twice as common as byte k + 1, so a dynamic
// block gets literal codes longer than the walker's 10-bit lookup table.
QByteArray skewedNoise(int size)
{
    std::mt19937 random(7);
    std::geometric_distribution<int> symbol(0.5);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(std::min(symbol(random), 255));
    return bytes;
}

QByteArray text(int repeats)
{
    QByteArray bytes;
    for (int i = 0; i < repeats; ++i)
        bytes +=
            "row " + QByteArray::number(i * 7919 % 1000) + " of the screenshot, pixels and more pixels\n";
    return bytes;
}

// What the PNG encoder relies on for libdeflate's output: the final block ends in the last byte written, and
// its BFINAL bit is where the walker says, so clearing it leaves a stream that can be continued.
TEST(DeflateBlockWalkerTest, EndsLibdeflateStreamsInTheirLastByte)
{
    struct Case
    {
        const char *name;
        QByteArray raw;
        int level;
        int firstBlockType; // 0 stored, 1 fixed, 2 dynamic
        bool severalBlocks;
    };
    const Case cases[] = {
        {"stored (level 0)", text(40), 0, 0, false},
        {"fixed codes, a match among them",
         QByteArray("the quick brown fox jumps over the lazy dog, the quick brown fox"), 6, 1, false},
        {"dynamic codes", text(200), 6, 2, false},
        {"dynamic codes longer than the lookup table", skewedNoise(60000), 9, 2, false},
        {"several blocks", skewedNoise(1 << 20) + text(20000), 6, 2, true},
        {"several stored blocks", skewedNoise(200000), 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray compressed = compress(c.raw, c.level);
        ASSERT_FALSE(compressed.isEmpty());
        ASSERT_EQ((uchar(compressed[0]) >> 1) & 3, c.firstBlockType) << "the case covers its block type";
        const Bytes bytes(compressed.begin(), compressed.end());
        const auto end = walk(bytes);
        ASSERT_TRUE(end);
        EXPECT_EQ((end->endBit + 7) / 8, quint64(bytes.size()));
        EXPECT_TRUE(bytes[end->finalHeaderBit / 8] >> (end->finalHeaderBit % 8) & 1) << "BFINAL is set there";
        EXPECT_EQ(end->finalHeaderBit > 0, c.severalBlocks);

        Bytes truncated = bytes;
        truncated.pop_back();
        EXPECT_FALSE(walk(truncated)) << "a stream cut short is no stream";
    }
}

} // namespace
} // namespace quillo::test
