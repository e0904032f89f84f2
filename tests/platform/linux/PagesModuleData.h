// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

namespace quillo::test {

// Half a megabyte of read-only bytes that are not all zero, so that they lie in the library's file, not in
// pages the system makes up.
constexpr std::size_t pagesDataSize = std::size_t(1) << 19;

constexpr std::array<unsigned char, pagesDataSize> pagesData(unsigned seed)
{
    std::array<unsigned char, pagesDataSize> bytes{};
    for (std::size_t row = 0; row < 512; ++row) {
        for (std::size_t column = 0; column < 1024; ++column)
            bytes[row * 1024 + column] = static_cast<unsigned char>(row * 7 + column * 13 + seed);
    }
    return bytes;
}

// Every byte read, through volatile: otherwise the sum is folded while compiling and the bytes left out.
inline unsigned sumOf(const std::array<unsigned char, pagesDataSize> &bytes)
{
    unsigned sum = 0;
    const volatile unsigned char *read = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        sum += read[i];
    return sum;
}

} // namespace quillo::test
