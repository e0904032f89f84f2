// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MappedBlock.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#define QUILLO_MAPPED_BLOCKS 1
#endif

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

namespace quillo {

namespace {

std::size_t pageSize()
{
#if defined(QUILLO_MAPPED_BLOCKS)
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
#else
    return 4096;
#endif
}

std::size_t wholePages(std::size_t bytes)
{
    const std::size_t page = pageSize();
    return (bytes + page - 1) / page * page;
}

uchar *allocate(std::size_t bytes)
{
#if defined(QUILLO_MAPPED_BLOCKS)
    void *mapped =
        mmap(nullptr, wholePages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<uchar *>(mapped);
#else
    void *block = std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
    return static_cast<uchar *>(block);
#endif
}

void deallocate(uchar *data, std::size_t bytes) noexcept
{
#if defined(QUILLO_MAPPED_BLOCKS)
    munmap(data, wholePages(bytes));
#else
    Q_UNUSED(bytes);
    std::free(data);
#endif
}

// What an image made by intoImage frees when its last copy goes.
struct ImageMemory
{
    uchar *data;
    std::size_t bytes;
};

} // namespace

MappedBlock::MappedBlock(std::size_t bytes) : m_data(bytes > 0 ? allocate(bytes) : nullptr), m_size(bytes) {}

MappedBlock::~MappedBlock()
{
    release();
}

MappedBlock::MappedBlock(MappedBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

MappedBlock &MappedBlock::operator=(MappedBlock &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void MappedBlock::release() noexcept
{
    if (m_data)
        deallocate(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

void MappedBlock::touchPages()
{
    const std::size_t page = pageSize();
    for (std::size_t at = 0; at < m_size; at += page)
        m_data[at] = 0;
}

void MappedBlock::releasePages(const uchar *begin, std::size_t bytes)
{
#if defined(QUILLO_MAPPED_BLOCKS)
    const std::uintptr_t page = pageSize();
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) / page * page;
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED);
#else
    Q_UNUSED(begin);
    Q_UNUSED(bytes);
#endif
}

void MappedBlock::shrink(std::size_t bytes)
{
    if (bytes >= m_size)
        return;
#if defined(QUILLO_MAPPED_BLOCKS)
    const std::size_t kept = wholePages(bytes);
    const std::size_t mapped = wholePages(m_size);
    if (kept == 0) {
        release();
        return;
    }
    if (kept < mapped)
        munmap(m_data + kept, mapped - kept);
#endif
    m_size = bytes;
}

QImage MappedBlock::intoImage(int width, int height, qsizetype bytesPerLine, QImage::Format format) &&
{
    if (width <= 0 || height <= 0 || bytesPerLine <= 0 ||
        std::size_t(bytesPerLine) * std::size_t(height) > m_size)
        return {};
    auto *memory = new ImageMemory{m_data, m_size};
    QImage image(
        m_data, width, height, bytesPerLine, format,
        [](void *info) {
            auto *owned = static_cast<ImageMemory *>(info);
            deallocate(owned->data, owned->bytes);
            delete owned;
        },
        memory);
    if (image.isNull()) {
        delete memory;
        return {};
    }
    m_data = nullptr;
    m_size = 0;
    return image;
}

QImage MappedBlock::image(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0)
        return {};
    const qsizetype bytesPerLine =
        (qsizetype(width) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
    if (bytesPerLine > std::numeric_limits<qsizetype>::max() / height)
        return {};
    try {
        return MappedBlock(std::size_t(bytesPerLine) * std::size_t(height))
            .intoImage(width, height, bytesPerLine, format);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

} // namespace quillo
