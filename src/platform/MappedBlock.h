// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <cstddef>

namespace quillo {

// Memory of its own mapping, given back to the system the moment it is freed, from whichever thread frees
// it. A large transient buffer made on one thread and freed on another (a tall capture's strips) would
// otherwise stay resident as free space in a malloc arena that only its own thread can shrink. New pages
// cost a fault each on first touch, so the fast path of ordinary captures keeps the arenas. Where the
// system maps no memory apart, the C library's allocation stands in.
class MappedBlock
{
public:
    MappedBlock() = default;
    // Throws std::bad_alloc when the system refuses.
    explicit MappedBlock(std::size_t bytes);
    ~MappedBlock();
    MappedBlock(MappedBlock &&other) noexcept;
    MappedBlock &operator=(MappedBlock &&other) noexcept;
    MappedBlock(const MappedBlock &) = delete;
    MappedBlock &operator=(const MappedBlock &) = delete;

    uchar *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Touches every page now, so that whoever writes next finds them ready.
    void touchPages();
    // Keeps the first bytes; the whole pages past them go back to the system.
    void shrink(std::size_t bytes);
    // An image over the block's bytes that owns them from now on (the block is left empty); null when the
    // block is too small for it.
    QImage intoImage(int width, int height, qsizetype bytesPerLine, QImage::Format format) &&;
    // A new image of that size with pixels of their own mapping; null when it cannot be made.
    static QImage image(int width, int height, QImage::Format format);
    // The whole pages within [begin, begin + bytes) of memory that came from its own mapping go back to the
    // system now; they read as zeros afterwards. For pixels already kept elsewhere, read no more.
    static void releasePages(const uchar *begin, std::size_t bytes);

private:
    void release() noexcept;

    uchar *m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace quillo
