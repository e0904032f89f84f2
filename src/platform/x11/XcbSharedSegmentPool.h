// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <xcb/shm.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quillo {

// MIT-SHM segments attached to the X server, each lent whole to one image: the server writes the
// pixels into the segment and the image keeps them there, so a grab copies nothing. A segment comes
// back when the last copy of its image is gone, from whatever thread that happens on, and is reused by
// a later read (a fresh segment costs a page fault per 4 KB on both sides). The pool keeps at most
// maxIdle segments waiting and maxSegments in all; past that acquire answers none and the caller reads
// without shared memory. Segments left waiting for idleRelease go back to the system (releaseIdle), all but
// the one used last: a fresh segment makes the next grab about a hundred times slower (page faults on both
// sides), so one display-sized segment stays for the next shortcut.
class XcbSharedSegmentPool : public std::enable_shared_from_this<XcbSharedSegmentPool>
{
public:
    static constexpr int maxIdle = 2;
    static constexpr int maxSegments = 8;
    static constexpr std::chrono::seconds idleRelease{60};
    static constexpr int keptWhileIdle = 1;

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Asks for releaseIdle to run after that long. Called with the pool's lock held, from any thread: it
    // may only schedule, never call back into the pool.
    using Wake = std::function<void(std::chrono::milliseconds)>;

    // How long the image of a read is kept: a brief one (drawn into another picture and dropped at once)
    // may borrow a waiting segment of any larger size instead of making a new one.
    enum class Use {
        kept,
        brief,
    };

    struct Segment
    {
        xcb_shm_seg_t id = 0;
        uchar *address = nullptr;
        size_t bytes = 0;
    };

    // The connection must outlive close(); images lent out may outlive the pool's owner.
    // clock: the steady clock when none; wake: none leaves releasing to whoever calls releaseIdle.
    static std::shared_ptr<XcbSharedSegmentPool> create(xcb_connection_t *connection, Clock clock = {},
                                                        Wake wake = {});
    ~XcbSharedSegmentPool();
    XcbSharedSegmentPool(const XcbSharedSegmentPool &) = delete;
    XcbSharedSegmentPool &operator=(const XcbSharedSegmentPool &) = delete;

    // A waiting segment of at least bytes (and not wastefully larger unless brief), else a new one. None
    // when the server cannot attach our memory (a remote server), the pool is closed or every segment is
    // lent.
    std::optional<Segment> acquire(size_t bytes, Use use = Use::kept);
    // An image over the segment's first bytes; the segment returns to the pool when the image and all
    // its unmodified copies are gone. A segment not turned into an image goes back with giveBack.
    QImage lend(const Segment &segment, QSize size, qsizetype stride, QImage::Format format);
    void giveBack(const Segment &segment);
    // The lent segment whose pixels start at address, if any.
    std::optional<Segment> lentAt(const uchar *address) const;
    // Detaches every segment from the server; lent ones are unmapped only when their image goes.
    void close();
    // Gives up the segments that have waited idleRelease or longer, but for the keptWhileIdle used last, and
    // asks for a wake for the others.
    void releaseIdle();

    // False once the server refused to attach our memory (a remote server): no segment will come.
    bool available() const;
    int idleCount() const;
    int lentCount() const;

    // A new segment attached to the server, outside any pool (the caller detaches and unmaps it). refused:
    // the server cannot reach our memory at all.
    static std::optional<Segment> attach(xcb_connection_t *connection, size_t bytes, bool &refused);
    static void populate(void *address, size_t bytes);

private:
    struct Waiting
    {
        Segment segment;
        std::chrono::steady_clock::time_point since;
    };

    XcbSharedSegmentPool(xcb_connection_t *connection, Clock clock, Wake wake);
    // Needs the lock and an open pool.
    void detach(const Segment &segment);
    void removeIdle(std::vector<Waiting>::iterator waiting);
    static void returnLent(void *info);

    mutable std::mutex m_mutex;
    xcb_connection_t *m_connection; // null once closed
    Clock m_clock;
    Wake m_wake;                 // dropped on close
    std::vector<Waiting> m_idle; // oldest first
    std::vector<Segment> m_out;  // lent to images
    int m_attaching = 0;
    bool m_refused = false;
};

} // namespace quillo
