// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbImageReader.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace quillo {

namespace {

// Copies rows of 32-bit pixels; a 24-bit visual leaves the padding byte undefined and Qt's fast paths
// read it as alpha, so it is set on the way.
void copyPixels(QImage &image, const uchar *source, qsizetype sourceStride, bool opaque)
{
    const int width = image.width();
    const quint32 fill = opaque ? 0xff000000u : 0u;
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const quint32 *>(source + y * sourceStride);
        auto *to = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[x] | fill;
    }
}

} // namespace

XcbImageReader::XcbImageReader(XcbConnection &connection) : m_connection(connection)
{
    XcbReply<xcb_shm_query_version_reply_t> reply(
        xcb_shm_query_version_reply(connection.get(), xcb_shm_query_version(connection.get()), nullptr));
    m_shm = reply != nullptr;
}

XcbImageReader::~XcbImageReader()
{
    releaseSegment();
}

std::optional<QImage::Format> XcbImageReader::formatFor(int depth) const
{
    if (depth != 24 && depth != 32)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(m_connection.get());
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32
                       ? std::optional(depth == 24 ? QImage::Format_RGB32
                                                   : QImage::Format_ARGB32_Premultiplied)
                       : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QImage> XcbImageReader::read(xcb_drawable_t drawable, const QRect &rect, int depth)
{
    const auto format = formatFor(depth);
    if (!format || rect.isEmpty())
        return std::nullopt;
    std::optional<QImage> image;
    if (m_shm)
        image = readShared(drawable, rect, *format);
    if (!image)
        image = readPlain(drawable, rect, *format);
    return image;
}

bool XcbImageReader::reserveSegment(size_t bytes)
{
    if (m_address && m_segmentBytes >= bytes)
        return true;
    releaseSegment();
    xcb_connection_t *c = m_connection.get();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    XcbReply<xcb_generic_error_t> attachError(
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, id, 0)));
    // Marked for removal once both sides are attached, so the segment never outlives us.
    shmctl(id, IPC_RMID, nullptr);
    if (attachError) {
        // A remote server cannot attach our memory; the plain path still works.
        m_shm = false;
        shmdt(address);
        return false;
    }
    m_segment = segment;
    m_address = address;
    m_segmentBytes = bytes;
    return true;
}

void XcbImageReader::releaseSegment()
{
    if (!m_address)
        return;
    xcb_shm_detach(m_connection.get(), m_segment);
    xcb_flush(m_connection.get());
    shmdt(m_address);
    m_address = nullptr;
    m_segmentBytes = 0;
}

std::optional<QImage> XcbImageReader::readShared(xcb_drawable_t drawable, const QRect &rect,
                                                 QImage::Format format)
{
    xcb_connection_t *c = m_connection.get();
    if (!reserveSegment(size_t(rect.width()) * size_t(rect.height()) * 4))
        return std::nullopt;
    auto cookie = xcb_shm_get_image(c, drawable, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                                    uint16_t(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0);
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(c, cookie, nullptr));
    if (!reply)
        return std::nullopt;
    QImage image(rect.size(), format);
    if (image.isNull())
        return std::nullopt;
    copyPixels(image, static_cast<const uchar *>(m_address), qsizetype(rect.width()) * 4,
               format == QImage::Format_RGB32);
    return image;
}

std::optional<QImage> XcbImageReader::readPlain(xcb_drawable_t drawable, const QRect &rect,
                                                QImage::Format format)
{
    xcb_connection_t *c = m_connection.get();
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()), int16_t(rect.y()),
                                uint16_t(rect.width()), uint16_t(rect.height()), ~0u);
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c, cookie, nullptr));
    if (!reply)
        return std::nullopt;
    const qsizetype rowBytes = qsizetype(rect.width()) * 4;
    if (xcb_get_image_data_length(reply.get()) < rowBytes * rect.height())
        return std::nullopt;
    QImage image(rect.size(), format);
    if (image.isNull())
        return std::nullopt;
    copyPixels(image, xcb_get_image_data(reply.get()), rowBytes, format == QImage::Format_RGB32);
    return image;
}

} // namespace quillo
