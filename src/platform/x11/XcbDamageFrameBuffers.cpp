// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbDamageFrameBuffers.h"

#include "platform/x11/XcbImageReader.h"
#include "platform/x11/XcbSharedSegmentPool.h"

#include <sys/shm.h>

#include <vector>

namespace quillo {

// The segments' memory on our side: it stays mapped while any image lent from it lives, even after the
// buffers (and the server's side) are gone.
struct XcbDamageFrameBuffers::Memory
{
    std::array<uchar *, bufferCount> addresses{};
    std::array<std::atomic<int>, bufferCount> lent{};

    ~Memory()
    {
        for (uchar *address : addresses)
            if (address)
                shmdt(address);
    }
};

namespace {

struct Lease
{
    std::shared_ptr<XcbDamageFrameBuffers::Memory> memory;
    int buffer = 0;
};

void returnLent(void *info)
{
    const std::unique_ptr<Lease> lease(static_cast<Lease *>(info));
    lease->memory->lent[size_t(lease->buffer)].fetch_sub(1);
}

} // namespace

XcbDamageFrameBuffers::XcbDamageFrameBuffers(XcbConnection &connection, const QRect &region)
    : m_connection(connection), m_region(region), m_memory(std::make_shared<Memory>())
{
}

std::unique_ptr<XcbDamageFrameBuffers>
XcbDamageFrameBuffers::create(XcbConnection &connection, const XcbImageReader &reader, const QRect &region)
{
    if (!reader.opaqueFormat() || !reader.argbFormat() || region.isEmpty())
        return nullptr;
    xcb_connection_t *c = connection.get();
    std::unique_ptr<XcbDamageFrameBuffers> buffers(new XcbDamageFrameBuffers(connection, region));
    // A window's picture would leave out its children; the root's with them is the screen.
    buffers->m_root = xcb_generate_id(c);
    const uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    const auto rootMade =
        xcb_render_create_picture_checked(c, buffers->m_root, connection.root(), reader.opaqueFormat(),
                                          XCB_RENDER_CP_SUBWINDOW_MODE, &includeInferiors);
    if (XcbReply<xcb_generic_error_t> refused(xcb_request_check(c, rootMade)); refused) {
        buffers->m_root = XCB_NONE;
        return nullptr;
    }
    const qsizetype stride = qsizetype(region.width()) * 4;
    const size_t bytes = size_t(stride) * size_t(region.height());
    for (int i = 0; i < bufferCount; ++i) {
        Buffer &buffer = buffers->m_buffers[size_t(i)];
        bool refused = false;
        const auto segment = XcbSharedSegmentPool::attach(c, bytes, refused);
        if (!segment)
            return nullptr;
        buffer.segment = segment->id;
        buffers->m_memory->addresses[size_t(i)] = segment->address;
        buffer.pixmap = xcb_generate_id(c);
        xcb_shm_create_pixmap(c, buffer.pixmap, connection.root(), uint16_t(region.width()),
                              uint16_t(region.height()), 32, buffer.segment, 0);
        buffer.picture = xcb_generate_id(c);
        const auto made = xcb_render_create_picture_checked(c, buffer.picture, buffer.pixmap,
                                                            reader.argbFormat(), 0, nullptr);
        if (XcbReply<xcb_generic_error_t> error(xcb_request_check(c, made)); error) {
            buffer.picture = XCB_NONE;
            return nullptr;
        }
        buffer.canvas =
            QImage(segment->address, region.width(), region.height(), stride, QImage::Format_RGB32);
        buffer.unseen = region;
    }
    return buffers;
}

XcbDamageFrameBuffers::~XcbDamageFrameBuffers()
{
    xcb_connection_t *c = m_connection.get();
    for (Buffer &buffer : m_buffers) {
        if (buffer.picture != XCB_NONE)
            xcb_render_free_picture(c, buffer.picture);
        if (buffer.pixmap != XCB_NONE)
            xcb_free_pixmap(c, buffer.pixmap);
        if (buffer.segment)
            xcb_shm_detach(c, buffer.segment);
    }
    if (m_root != XCB_NONE)
        xcb_render_free_picture(c, m_root);
    xcb_flush(c);
}

void XcbDamageFrameBuffers::damage(const QRegion &rootPixels)
{
    const QRegion inside = rootPixels & m_region;
    if (inside.isEmpty())
        return;
    for (Buffer &buffer : m_buffers)
        buffer.unseen += inside;
}

bool XcbDamageFrameBuffers::fillAll()
{
    for (Buffer &buffer : m_buffers) {
        if (!copy(buffer)) {
            m_broken = true;
            return false;
        }
        readThrough(buffer.canvas);
    }
    return true;
}

// The first reads of what the server wrote into a segment are slow on our side too (tens of milliseconds
// a display-sized frame under a virtual machine), however the pages were touched before. Paid here, before
// the first frame, rather than by the writer on the recording's first frames, where a key's pill waits
// behind it.
void XcbDamageFrameBuffers::readThrough(const QImage &canvas)
{
    constexpr qsizetype line = 64;
    const uchar *bits = canvas.constBits();
    const qsizetype bytes = canvas.sizeInBytes();
    quint64 sum = 0;
    for (qsizetype at = 0; at < bytes; at += line)
        sum += bits[at];
    // Kept, so the reads are not left out.
    m_readThroughSum = sum;
}

std::optional<int> XcbDamageFrameBuffers::refresh()
{
    for (int i = 0; i < bufferCount; ++i) {
        if (m_memory->lent[size_t(i)].load() != 0)
            continue;
        if (!copy(m_buffers[size_t(i)])) {
            m_broken = true;
            return std::nullopt;
        }
        return i;
    }
    return std::nullopt;
}

bool XcbDamageFrameBuffers::copy(Buffer &buffer)
{
    m_lastCopied = 0;
    if (buffer.unseen.isEmpty())
        return true;
    std::vector<xcb_rectangle_t> clip;
    for (const QRect &rect : buffer.unseen.translated(-m_region.topLeft())) {
        clip.push_back(
            {int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height())});
        m_lastCopied += qint64(rect.width()) * rect.height();
    }
    xcb_connection_t *c = m_connection.get();
    // One composite clipped to what the buffer missed; the server fills in the alpha as opaque.
    xcb_render_set_picture_clip_rectangles(c, buffer.picture, 0, 0, uint32_t(clip.size()), clip.data());
    const auto copied = xcb_render_composite_checked(
        c, XCB_RENDER_PICT_OP_SRC, m_root, XCB_NONE, buffer.picture, int16_t(m_region.x()),
        int16_t(m_region.y()), 0, 0, 0, 0, uint16_t(m_region.width()), uint16_t(m_region.height()));
    // The check's answer comes after the copy is done: the pixels are in the segment then.
    if (XcbReply<xcb_generic_error_t> error(xcb_request_check(c, copied)); error)
        return false;
    buffer.unseen = QRegion();
    return true;
}

void XcbDamageFrameBuffers::markDrawn(int buffer, const QRegion &rootPixels)
{
    m_buffers[size_t(buffer)].unseen += rootPixels & m_region;
}

QImage XcbDamageFrameBuffers::lend(int buffer)
{
    const Buffer &source = m_buffers[size_t(buffer)];
    m_memory->lent[size_t(buffer)].fetch_add(1);
    auto *lease = new Lease{m_memory, buffer};
    // Read-only downstream: a consumer that paints on it gets a copy of its own.
    QImage image(static_cast<const uchar *>(m_memory->addresses[size_t(buffer)]), source.canvas.width(),
                 source.canvas.height(), source.canvas.bytesPerLine(), QImage::Format_RGB32, &returnLent,
                 lease);
    if (image.isNull())
        returnLent(lease);
    return image;
}

} // namespace quillo
