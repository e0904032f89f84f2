// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbSegmentCanvas.h"

#include <QVarLengthArray>

#include <xcb/composite.h>

#include <limits>

namespace quillo {

std::unique_ptr<XcbSegmentCanvas> XcbSegmentCanvas::over(XcbConnection &connection,
                                                         const XcbImageReader &reader, const QImage &image)
{
    const XcbSharedSegmentPool *pool = reader.segments();
    // The server writes behind Qt's back: a copy sharing these pixels would change with them.
    if (!pool || !reader.opaqueFormat() || !reader.argbFormat() || image.format() != QImage::Format_RGB32 ||
        !image.isDetached() || image.bytesPerLine() != qsizetype(image.width()) * 4 ||
        image.width() > std::numeric_limits<uint16_t>::max() ||
        image.height() > std::numeric_limits<uint16_t>::max())
        return nullptr;
    const auto segment = pool->lentAt(image.constBits());
    if (!segment || segment->bytes < size_t(image.sizeInBytes()))
        return nullptr;
    std::unique_ptr<XcbSegmentCanvas> canvas(new XcbSegmentCanvas(connection, reader));
    xcb_connection_t *c = connection.get();
    canvas->m_pixmap = xcb_generate_id(c);
    xcb_shm_create_pixmap(c, canvas->m_pixmap, connection.root(), uint16_t(image.width()),
                          uint16_t(image.height()), 32, segment->id, 0);
    canvas->m_picture = xcb_generate_id(c);
    canvas->m_made = xcb_render_create_picture_checked(c, canvas->m_picture, canvas->m_pixmap,
                                                       reader.argbFormat(), 0, nullptr);
    return canvas;
}

XcbSegmentCanvas::XcbSegmentCanvas(XcbConnection &connection, const XcbImageReader &reader)
    : m_connection(connection), m_opaqueFormat(reader.opaqueFormat()), m_argbFormat(reader.argbFormat())
{
}

XcbSegmentCanvas::~XcbSegmentCanvas()
{
    xcb_connection_t *c = m_connection.get();
    if (!m_finished) {
        // Answers nobody waits for any more.
        xcb_discard_reply(c, m_made.sequence);
        for (const xcb_void_cookie_t &cookie : m_drawn)
            xcb_discard_reply(c, cookie.sequence);
    }
    xcb_render_free_picture(c, m_picture);
    xcb_free_pixmap(c, m_pixmap);
    xcb_flush(c);
}

void XcbSegmentCanvas::clipTo(const QRegion &region)
{
    QVarLengthArray<xcb_rectangle_t, 32> rects;
    for (const QRect &rect : region)
        rects.append({int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height())});
    xcb_render_set_picture_clip_rectangles(m_connection.get(), m_picture, 0, 0, uint32_t(rects.size()),
                                           rects.constData());
}

void XcbSegmentCanvas::fillBlack(const QRect &rect)
{
    const xcb_render_color_t black{0, 0, 0, 0xffff};
    const xcb_rectangle_t area{int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                               uint16_t(rect.height())};
    xcb_render_fill_rectangles(m_connection.get(), XCB_RENDER_PICT_OP_SRC, m_picture, black, 1, &area);
}

void XcbSegmentCanvas::draw(xcb_drawable_t drawable, int depth, const QRect &from, const QPoint &at)
{
    const xcb_render_pictformat_t format = depth == 24 ? m_opaqueFormat : depth == 32 ? m_argbFormat : 0;
    if (!format || from.isEmpty())
        return;
    xcb_connection_t *c = m_connection.get();
    const xcb_render_picture_t source = xcb_generate_id(c);
    m_drawn.push_back(xcb_render_create_picture_checked(c, source, drawable, format, 0, nullptr));
    // Over: a translucent window shows what lies below it, as the server draws it on the screen.
    m_drawn.push_back(xcb_render_composite_checked(
        c, XCB_RENDER_PICT_OP_OVER, source, XCB_NONE, m_picture, int16_t(from.x()), int16_t(from.y()), 0, 0,
        int16_t(at.x()), int16_t(at.y()), uint16_t(from.width()), uint16_t(from.height())));
    m_drawn.push_back(xcb_render_free_picture_checked(c, source));
}

void XcbSegmentCanvas::drawWindow(xcb_window_t window, int depth, const QRect &from, const QPoint &at)
{
    xcb_connection_t *c = m_connection.get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    m_drawn.push_back(xcb_composite_name_window_pixmap_checked(c, window, pixmap));
    draw(pixmap, depth, from, at);
    m_drawn.push_back(xcb_free_pixmap_checked(c, pixmap));
}

bool XcbSegmentCanvas::finish()
{
    m_finished = true;
    xcb_connection_t *c = m_connection.get();
    // One round trip answers every check: each one after it is read from what came already.
    XcbReply<xcb_get_input_focus_reply_t> synced(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    for (const xcb_void_cookie_t &cookie : m_drawn)
        XcbReply<xcb_generic_error_t> gone(xcb_request_check(c, cookie));
    XcbReply<xcb_generic_error_t> notMade(xcb_request_check(c, m_made));
    return synced && !notMade;
}

} // namespace quillo
