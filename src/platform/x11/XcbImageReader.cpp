// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbImageReader.h"

#include <QScopeGuard>

#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillo {

namespace {

// A small read is one reply either way; a segment lent to it would sit idle.
constexpr size_t sharedMinimumBytes = 64 * 1024;

// A 24-bit visual leaves the padding byte undefined and Qt's fast paths read it as alpha, so it is set
// where the server put the pixels. Rows are packed (32 bits a pixel, 32-bit scanline padding).
// Four pixels a step: the plain loop is not vectorised at -O2 and costs more than the transfer.
void makeOpaque(QImage &image)
{
    auto *pixel = reinterpret_cast<quint32 *>(image.bits());
    const qsizetype count = qsizetype(image.width()) * image.height();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        auto *at = reinterpret_cast<__m128i *>(pixel + i);
        _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), alpha));
    }
#endif
    for (; i < count; ++i)
        pixel[i] |= 0xff000000u;
}

bool present(xcb_connection_t *c, xcb_extension_t &extension)
{
    const xcb_query_extension_reply_t *reply = xcb_get_extension_data(c, &extension);
    return reply && reply->present;
}

void freeReply(void *reply)
{
    std::free(reply);
}

} // namespace

XcbImageReader::XcbImageReader(XcbConnection &connection, XcbSharedSegmentPool::Clock clock)
    : m_connection(connection)
{
    m_releaseTimer.setSingleShot(true);
    QObject::connect(&m_releaseTimer, &QTimer::timeout, [this] { releaseIdleSegments(); });
    // libxcb shuts the connection down on a request of an extension the server lacks.
    if (!present(connection.get(), xcb_shm_id))
        return;
    XcbReply<xcb_shm_query_version_reply_t> reply(
        xcb_shm_query_version_reply(connection.get(), xcb_shm_query_version(connection.get()), nullptr));
    if (!reply)
        return;
    // Segments come back on any thread; the timer is started on its own.
    m_pool = XcbSharedSegmentPool::create(connection.get(), std::move(clock),
                                          [timer = &m_releaseTimer](std::chrono::milliseconds after) {
                                              QMetaObject::invokeMethod(timer, [timer, after] {
                                                  if (!timer->isActive())
                                                      timer->start(after);
                                              });
                                          });
    if (reply->shared_pixmaps && reply->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP)
        findRenderFormats();
}

void XcbImageReader::findRenderFormats()
{
    xcb_connection_t *c = m_connection.get();
    if (!present(c, xcb_render_id))
        return;
    XcbReply<xcb_render_query_version_reply_t> version(
        xcb_render_query_version_reply(c, xcb_render_query_version(c, 0, 11), nullptr));
    XcbReply<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    if (!version || !formats)
        return;
    const auto isRgb = [](const xcb_render_directformat_t &f) {
        return f.red_shift == 16 && f.red_mask == 0xff && f.green_shift == 8 && f.green_mask == 0xff &&
               f.blue_shift == 0 && f.blue_mask == 0xff;
    };
    xcb_render_pictformat_t opaque = 0, argb = 0;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats.get()); it.rem;
         xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t &info = *it.data;
        if (info.type != XCB_RENDER_PICT_TYPE_DIRECT || !isRgb(info.direct))
            continue;
        if (info.depth == 24 && info.direct.alpha_mask == 0)
            opaque = info.id;
        else if (info.depth == 32 && info.direct.alpha_shift == 24 && info.direct.alpha_mask == 0xff)
            argb = info.id;
    }
    if (opaque && argb) {
        m_opaqueFormat = opaque;
        m_argbFormat = argb;
    }
}

XcbImageReader::~XcbImageReader()
{
    // Images still out keep their pixels; the server's side goes with us.
    if (m_pool)
        m_pool->close();
}

void XcbImageReader::releaseIdleSegments()
{
    // The pool asks again for the segments that still have time to wait.
    m_releaseTimer.stop();
    if (m_pool)
        m_pool->releaseIdle();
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

std::optional<QImage> XcbImageReader::read(xcb_drawable_t drawable, const QRect &rect, int depth,
                                           const Alongside &alongside, XcbSharedSegmentPool::Use use)
{
    // A read that fails falls back to the next way; the caller's requests go with the first one only.
    bool sent = false;
    const Alongside once = [&] {
        if (!std::exchange(sent, true) && alongside)
            alongside();
    };
    const auto sendAnyway = qScopeGuard(once);
    const auto format = formatFor(depth);
    if (!format || rect.isEmpty())
        return std::nullopt;
    const bool shared = m_pool && size_t(rect.width()) * size_t(rect.height()) * 4 >= sharedMinimumBytes;
    if (shared && *format == QImage::Format_RGB32 && m_opaqueFormat) {
        if (auto image = readRendered(drawable, rect, once, use))
            return image;
    }
    std::optional<QImage> image;
    if (shared)
        image = readShared(drawable, rect, *format, once, use);
    if (!image)
        image = readPlain(drawable, rect, *format, once);
    if (image && image->format() == QImage::Format_RGB32)
        makeOpaque(*image);
    return image;
}

std::optional<QImage> XcbImageReader::readRendered(xcb_drawable_t drawable, const QRect &rect,
                                                   const Alongside &alongside, XcbSharedSegmentPool::Use use)
{
    xcb_connection_t *c = m_connection.get();
    const qsizetype stride = qsizetype(rect.width()) * 4;
    const auto segment = m_pool->acquire(size_t(stride) * size_t(rect.height()), use);
    if (!segment)
        return std::nullopt;
    const auto width = uint16_t(rect.width()), height = uint16_t(rect.height());
    const xcb_pixmap_t target = xcb_generate_id(c);
    xcb_shm_create_pixmap(c, target, m_connection.root(), width, height, 32, segment->id, 0);
    const xcb_render_picture_t to = xcb_generate_id(c);
    xcb_render_create_picture(c, to, target, m_argbFormat, 0, nullptr);
    // A window's own picture would leave out its children (a frame's client).
    const xcb_render_picture_t from = xcb_generate_id(c);
    const uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    const auto created = xcb_render_create_picture_checked(c, from, drawable, m_opaqueFormat,
                                                           XCB_RENDER_CP_SUBWINDOW_MODE, &includeInferiors);
    // Source over nothing: the server fills in the missing alpha as opaque while it writes.
    const auto composited =
        xcb_render_composite_checked(c, XCB_RENDER_PICT_OP_SRC, from, XCB_NONE, to, int16_t(rect.x()),
                                     int16_t(rect.y()), 0, 0, 0, 0, width, height);
    xcb_render_free_picture(c, from);
    xcb_render_free_picture(c, to);
    xcb_free_pixmap(c, target);
    alongside();
    // Each check is answered after the composite has run, in one round trip.
    XcbReply<xcb_generic_error_t> notCreated(xcb_request_check(c, created));
    XcbReply<xcb_generic_error_t> notComposited(xcb_request_check(c, composited));
    if (notCreated || notComposited) {
        m_pool->giveBack(*segment);
        return std::nullopt;
    }
    QImage image = m_pool->lend(*segment, rect.size(), stride, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> XcbImageReader::readShared(xcb_drawable_t drawable, const QRect &rect,
                                                 QImage::Format format, const Alongside &alongside,
                                                 XcbSharedSegmentPool::Use use)
{
    xcb_connection_t *c = m_connection.get();
    const qsizetype stride = qsizetype(rect.width()) * 4;
    const auto segment = m_pool->acquire(size_t(stride) * size_t(rect.height()), use);
    if (!segment)
        return std::nullopt;
    auto cookie = xcb_shm_get_image(c, drawable, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                                    uint16_t(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0);
    alongside();
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(c, cookie, nullptr));
    if (!reply) {
        m_pool->giveBack(*segment);
        return std::nullopt;
    }
    QImage image = m_pool->lend(*segment, rect.size(), stride, format);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> XcbImageReader::readPlain(xcb_drawable_t drawable, const QRect &rect,
                                                QImage::Format format, const Alongside &alongside)
{
    xcb_connection_t *c = m_connection.get();
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()), int16_t(rect.y()),
                                uint16_t(rect.width()), uint16_t(rect.height()), ~0u);
    alongside();
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c, cookie, nullptr));
    if (!reply)
        return std::nullopt;
    const qsizetype stride = qsizetype(rect.width()) * 4;
    if (xcb_get_image_data_length(reply.get()) < stride * rect.height())
        return std::nullopt;
    // The image keeps the reply; the pixels follow its 32-byte header, aligned for 32-bit access.
    QImage image(xcb_get_image_data(reply.get()), rect.width(), rect.height(), stride, format, &freeReply,
                 reply.get());
    if (image.isNull())
        return std::nullopt;
    reply.release();
    return image;
}

} // namespace quillo
