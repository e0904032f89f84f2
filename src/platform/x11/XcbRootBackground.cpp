// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbRootBackground.h"

#include <QPainter>

#include <xcb/composite.h>

namespace quillo {

namespace {

// part shows inside (both in root space) on a black canvas of pixels.
std::optional<QImage> onBlack(const QRect &pixels, const QRect &inside, const std::optional<QImage> &part)
{
    QImage canvas(pixels.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::black);
    if (part) {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(inside.topLeft() - pixels.topLeft(), *part);
    }
    return canvas;
}

} // namespace

std::optional<QImage> XcbRootBackground::read(XcbConnection &connection, XcbImageReader &reader,
                                              const QRect &pixels)
{
    if (pixels.isEmpty())
        return std::nullopt;
    for (const char *name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        const auto found = published(connection, name);
        if (!found)
            continue;
        // The pixmap lies at the root's origin; only the part over pixels is read.
        const QRect inside = found->rect & pixels;
        if (inside.isEmpty())
            return onBlack(pixels, inside, std::nullopt);
        if (const auto part = reader.read(found->pixmap, inside, found->depth))
            return onBlack(pixels, inside, part);
    }
    return std::nullopt;
}

std::optional<QImage> XcbRootBackground::painted(XcbConnection &connection, XcbImageReader &reader,
                                                 const QRect &pixels)
{
    const QRect inside = pixels & connection.rootRect();
    if (inside.isEmpty())
        return pixels.isEmpty() ? std::nullopt : onBlack(pixels, inside, std::nullopt);
    const auto window = probe(connection, inside);
    if (!window)
        return std::nullopt;
    xcb_connection_t *c = connection.get();
    std::optional<QImage> part;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, *window, pixmap)));
    if (!error) {
        part = reader.read(pixmap, QRect(QPoint(0, 0), inside.size()), connection.screen()->root_depth, {},
                           XcbSharedSegmentPool::Use::brief);
        xcb_free_pixmap(c, pixmap);
    }
    xcb_destroy_window(c, *window);
    xcb_flush(c);
    if (!part)
        return std::nullopt;
    // Read over all of it and opaque, the part is the picture: no copy on the way to the grab.
    if (inside == pixels && part->format() == QImage::Format_RGB32)
        return part;
    return onBlack(pixels, inside, part);
}

bool XcbRootBackground::drawOnto(XcbConnection &connection, XcbSegmentCanvas &canvas, const QRect &pixels,
                                 const QPoint &at)
{
    if (pixels.isEmpty())
        return false;
    const QPoint offset = at - pixels.topLeft();
    for (const char *name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        const auto found = published(connection, name);
        if (!found || (found->depth != 24 && found->depth != 32))
            continue;
        canvas.fillBlack(QRect(at, pixels.size()));
        const QRect inside = found->rect & pixels;
        canvas.draw(found->pixmap, found->depth, inside, inside.topLeft() + offset);
        return true;
    }
    const QRect inside = pixels & connection.rootRect();
    const auto window = inside.isEmpty() ? std::nullopt : probe(connection, inside);
    if (!window)
        return false;
    canvas.fillBlack(QRect(at, pixels.size()));
    canvas.drawWindow(*window, connection.screen()->root_depth, QRect(QPoint(0, 0), inside.size()),
                      inside.topLeft() + offset);
    // Gone only after the server has drawn from it: requests run in order.
    xcb_destroy_window(connection.get(), *window);
    return true;
}

std::optional<XcbRootBackground::Published> XcbRootBackground::published(XcbConnection &connection,
                                                                         const char *property)
{
    const auto pixmap = connection.cardinal(connection.root(), connection.atom(property), XCB_ATOM_PIXMAP);
    if (!pixmap || *pixmap == XCB_PIXMAP_NONE)
        return std::nullopt;
    int depth = 0;
    const auto geometry = connection.geometry(*pixmap, &depth);
    if (!geometry)
        return std::nullopt;
    return Published{*pixmap, QRect(QPoint(0, 0), geometry->size()), depth};
}

std::optional<xcb_window_t> XcbRootBackground::probe(XcbConnection &connection, const QRect &inside)
{
    xcb_connection_t *c = connection.get();
    const xcb_window_t probe = xcb_generate_id(c);
    // ParentRelative: the probe paints the root's background, aligned with the root's origin.
    const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, connection.root(), int16_t(inside.x()),
                      int16_t(inside.y()), uint16_t(inside.width()), uint16_t(inside.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    // Manual redirection keeps the probe off the screen: the server paints it into its own pixmap only.
    // A compositing manager already holds that right and would show the probe, so then there is none.
    XcbReply<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_composite_redirect_window_checked(c, probe, XCB_COMPOSITE_REDIRECT_MANUAL)));
    if (refused) {
        xcb_destroy_window(c, probe);
        xcb_flush(c);
        return std::nullopt;
    }
    xcb_map_window(c, probe);
    return probe;
}

} // namespace quillo
