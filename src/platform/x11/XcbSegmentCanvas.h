// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbImageReader.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <xcb/render.h>

#include <memory>
#include <vector>

namespace quillo {

// A grab's picture drawn into by the X server where it lies, in the reader's shared segment: RENDER
// composites other drawables onto it with nothing read back, so what lies under our windows is rebuilt
// in one round trip, not one or two per window plus a copy on our side. Every request goes out at once;
// finish() waits for them all.
class XcbSegmentCanvas
{
public:
    // A canvas over image, an opaque grab the reader lent from a shared segment and held nowhere else
    // (the server writes into its pixels). None when the picture lies elsewhere or the server cannot draw.
    static std::unique_ptr<XcbSegmentCanvas> over(XcbConnection &connection, const XcbImageReader &reader,
                                                  const QImage &image);
    ~XcbSegmentCanvas();
    XcbSegmentCanvas(const XcbSegmentCanvas &) = delete;
    XcbSegmentCanvas &operator=(const XcbSegmentCanvas &) = delete;

    // Drawing reaches only region, in the picture's pixels.
    void clipTo(const QRegion &region);
    void fillBlack(const QRect &rect);
    // Draws from (drawable's space, depth 24 or 32; another depth draws nothing) over the picture at at. A
    // drawable gone meanwhile draws nothing and is no failure.
    void draw(xcb_drawable_t drawable, int depth, const QRect &from, const QPoint &at);
    // The same from the contents the Composite extension keeps of a redirected window.
    void drawWindow(xcb_window_t window, int depth, const QRect &from, const QPoint &at);
    // Waits until the server has drawn everything asked for. False when the canvas itself could not be
    // made: then the picture is as it was.
    bool finish();

private:
    XcbSegmentCanvas(XcbConnection &connection, const XcbImageReader &reader);

    XcbConnection &m_connection;
    xcb_render_pictformat_t m_opaqueFormat;
    xcb_render_pictformat_t m_argbFormat;
    xcb_pixmap_t m_pixmap = XCB_PIXMAP_NONE;
    xcb_render_picture_t m_picture = XCB_NONE;
    xcb_void_cookie_t m_made{};
    std::vector<xcb_void_cookie_t> m_drawn; // answered by finish(); their errors only mean "gone"
    bool m_finished = false;
};

} // namespace quillo
