// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbSharedSegmentPool.h"

#include "platform/x11/XcbConnection.h"

#include <algorithm>
#include <cstring>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace quillo {

namespace {

// What an image's cleanup needs: the pool outlives its owner as long as an image is out.
struct Lease
{
    std::shared_ptr<XcbSharedSegmentPool> pool;
    XcbSharedSegmentPool::Segment segment;
};

// A segment twice the size asked for would pin memory a small image does not need.
bool fits(const XcbSharedSegmentPool::Segment &segment, size_t bytes, XcbSharedSegmentPool::Use use)
{
    return segment.bytes >= bytes && (use == XcbSharedSegmentPool::Use::brief || segment.bytes / 2 <= bytes);
}

} // namespace

std::shared_ptr<XcbSharedSegmentPool> XcbSharedSegmentPool::create(xcb_connection_t *connection, Clock clock,
                                                                   Wake wake)
{
    return std::shared_ptr<XcbSharedSegmentPool>(
        new XcbSharedSegmentPool(connection, std::move(clock), std::move(wake)));
}

XcbSharedSegmentPool::XcbSharedSegmentPool(xcb_connection_t *connection, Clock clock, Wake wake)
    : m_connection(connection),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      m_wake(std::move(wake))
{
}

XcbSharedSegmentPool::~XcbSharedSegmentPool()
{
    close();
}

std::optional<XcbSharedSegmentPool::Segment> XcbSharedSegmentPool::acquire(size_t bytes, Use use)
{
    xcb_connection_t *c = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_connection || m_refused)
            return std::nullopt;
        const auto best =
            std::min_element(m_idle.begin(), m_idle.end(), [&](const Waiting &a, const Waiting &b) {
                return fits(a.segment, bytes, use) &&
                       (!fits(b.segment, bytes, use) || a.segment.bytes < b.segment.bytes);
            });
        if (best != m_idle.end() && fits(best->segment, bytes, use)) {
            const Segment segment = best->segment;
            m_idle.erase(best);
            m_out.push_back(segment);
            return segment;
        }
        if (int(m_out.size() + m_idle.size()) + m_attaching >= maxSegments) {
            if (m_idle.empty())
                return std::nullopt;
            removeIdle(m_idle.begin());
        }
        ++m_attaching; // the attach round trip runs outside the lock
        c = m_connection;
    }
    bool refused = false;
    const auto segment = attach(c, bytes, refused);
    std::lock_guard lock(m_mutex);
    --m_attaching;
    m_refused = m_refused || refused;
    if (segment)
        m_out.push_back(*segment);
    return segment;
}

std::optional<XcbSharedSegmentPool::Segment> XcbSharedSegmentPool::attach(xcb_connection_t *c, size_t bytes,
                                                                          bool &refused)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return std::nullopt;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    populate(address, bytes);
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_attach_checked(c, segment, id, 0)));
    // Marked for removal once both sides are attached, so the segment never outlives us.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        refused = true;
        shmdt(address);
        return std::nullopt;
    }
    return Segment{segment, static_cast<uchar *>(address), bytes};
}

// A fresh segment's pages are mapped on their first touch. Touched here, on the capturing thread as the
// segment is made, not by whoever first reads a frame from it (the recording's writer, against its frame
// clock).
void XcbSharedSegmentPool::populate(void *address, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (madvise(address, bytes, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    std::memset(address, 0, bytes);
}

void XcbSharedSegmentPool::detach(const Segment &segment)
{
    xcb_shm_detach(m_connection, segment.id);
    xcb_flush(m_connection);
    shmdt(segment.address);
}

void XcbSharedSegmentPool::removeIdle(std::vector<Waiting>::iterator waiting)
{
    detach(waiting->segment);
    m_idle.erase(waiting);
}

QImage XcbSharedSegmentPool::lend(const Segment &segment, QSize size, qsizetype stride, QImage::Format format)
{
    auto *lease = new Lease{shared_from_this(), segment};
    QImage image(segment.address, size.width(), size.height(), stride, format, &returnLent, lease);
    if (image.isNull()) {
        delete lease;
        giveBack(segment);
    }
    return image;
}

void XcbSharedSegmentPool::returnLent(void *info)
{
    const std::unique_ptr<Lease> lease(static_cast<Lease *>(info));
    lease->pool->giveBack(lease->segment);
}

void XcbSharedSegmentPool::giveBack(const Segment &segment)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_out, [&](const Segment &out) { return out.id == segment.id; });
    if (!m_connection) {
        // Closed: the server let go of it already.
        shmdt(segment.address);
        return;
    }
    m_idle.push_back({segment, m_clock()});
    if (int(m_idle.size()) > maxIdle) {
        // The oldest waiting one goes; libxcb may be called from any thread.
        removeIdle(m_idle.begin());
    }
    if (int(m_idle.size()) > keptWhileIdle && m_wake)
        m_wake(idleRelease);
}

std::optional<XcbSharedSegmentPool::Segment> XcbSharedSegmentPool::lentAt(const uchar *address) const
{
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_out.cbegin(), m_out.cend(),
                                    [&](const Segment &out) { return out.address == address; });
    if (found == m_out.cend())
        return std::nullopt;
    return *found;
}

void XcbSharedSegmentPool::releaseIdle()
{
    std::lock_guard lock(m_mutex);
    if (!m_connection)
        return;
    const auto now = m_clock();
    while (int(m_idle.size()) > keptWhileIdle && now - m_idle.front().since >= idleRelease)
        removeIdle(m_idle.begin());
    if (int(m_idle.size()) > keptWhileIdle && m_wake)
        m_wake(std::chrono::ceil<std::chrono::milliseconds>(m_idle.front().since + idleRelease - now));
}

void XcbSharedSegmentPool::close()
{
    std::lock_guard lock(m_mutex);
    if (!m_connection)
        return;
    for (const Waiting &waiting : m_idle)
        detach(waiting.segment);
    m_idle.clear();
    m_wake = {};
    // The images keep their pixels; only the server's side goes now, while the connection is there.
    for (const Segment &segment : m_out)
        xcb_shm_detach(m_connection, segment.id);
    xcb_flush(m_connection);
    m_connection = nullptr;
}

bool XcbSharedSegmentPool::available() const
{
    std::lock_guard lock(m_mutex);
    return m_connection && !m_refused;
}

int XcbSharedSegmentPool::idleCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_idle.size());
}

int XcbSharedSegmentPool::lentCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_out.size());
}

} // namespace quillo
