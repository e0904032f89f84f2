// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/PaintBufferPages.h"

#include <QBackingStore>
#include <QImage>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace quillo {

namespace {

// Pages are filled in this many bytes at a time: each step holds the process's memory map for reading, and a
// long one would stall every allocation that maps memory meanwhile (the capture's encoding).
constexpr size_t fillStep = 256 * 1024;

// The whole pages inside the backing store's image: the segment starts on a page, so the only part left
// out is the last partial page.
struct Pages
{
    void *start = nullptr;
    size_t length = 0;
};

Pages pagesOf(QBackingStore &store)
{
    if (!store.handle())
        return {};
    QPaintDevice *device = store.paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    const auto *image = static_cast<const QImage *>(device);
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<quintptr>(image->constBits());
    const quintptr begin = (first + page - 1) & ~(page - 1);
    const quintptr end = (first + quintptr(image->sizeInBytes())) & ~(page - 1);
    if (image->isNull() || end <= begin)
        return {};
    return {reinterpret_cast<void *>(begin), size_t(end - begin)};
}

// -1 where it cannot be told.
long long residentBytes(const Pages &pages)
{
    if (!pages.start)
        return -1;
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((pages.length + page - 1) / page);
    if (mincore(pages.start, pages.length, in.data()) != 0)
        return -1;
    long long bytes = 0;
    for (unsigned char flags : in)
        bytes += (flags & 1) ? page : 0;
    return bytes;
}

} // namespace

bool PaintBufferPages::release(QBackingStore &store)
{
    const Pages pages = pagesOf(store);
    // Only shared memory can drop its pages and keep the mapping; on the heap (no MIT-SHM) this fails.
    return pages.start && madvise(pages.start, pages.length, MADV_REMOVE) == 0;
}

void PaintBufferPages::refill(QBackingStore &store)
{
    const Pages pages = pagesOf(store);
    // Kept pages need nothing: walking them on a thread of its own at every capture took processor time
    // from that capture's encoding.
    if (!pages.start || residentBytes(pages) == static_cast<long long>(pages.length))
        return;
    // Filling in pages leaves what they hold as it is, so a paint meanwhile loses nothing; should the buffer
    // go away first, the worst is a few pages filled in for whatever is mapped there then.
    std::thread([pages] {
        auto *at = static_cast<char *>(pages.start);
        const char *end = at + pages.length;
        while (at < end) {
            const size_t step = std::min<size_t>(fillStep, size_t(end - at));
            if (madvise(at, step, MADV_POPULATE_WRITE) != 0)
                break;
            at += step;
        }
    }).detach();
}

long long PaintBufferPages::resident(QBackingStore &store)
{
    return residentBytes(pagesOf(store));
}

} // namespace quillo
