// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbScreenTint.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

bool hasRender(xcb_connection_t *c)
{
    const xcb_query_extension_reply_t *render = xcb_get_extension_data(c, &xcb_render_id);
    return render && render->present;
}

// RENDER's format of the root window's visual.
xcb_render_pictformat_t askRootFormat(xcb_connection_t *c, const xcb_screen_t &screen)
{
    XcbReply<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    if (!formats)
        return XCB_NONE;
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem;
         xcb_render_pictscreen_next(&s)) {
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d)) {
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem;
                 xcb_render_pictvisual_next(&v)) {
                if (v.data->visual == screen.root_visual)
                    return v.data->format;
            }
        }
    }
    return XCB_NONE;
}

// It never changes while the connection lasts, and the flash that asks waits on it.
xcb_render_pictformat_t rootFormat(xcb_connection_t *c, const xcb_screen_t &screen)
{
    static xcb_connection_t *askedOn = nullptr;
    static xcb_render_pictformat_t format = XCB_NONE;
    if (askedOn != c || format == XCB_NONE) {
        format = askRootFormat(c, screen);
        askedOn = c;
    }
    return format;
}

bool refused(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    return XcbReply<xcb_generic_error_t>(xcb_request_check(c, cookie)) != nullptr;
}

uint16_t channel(double value)
{
    return uint16_t(std::lround(std::clamp(value, 0.0, 1.0) * 0xffff));
}

xcb_rectangle_t xcbRect(const QRect &rect)
{
    return {int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height())};
}

struct Placed
{
    xcb_window_t window;
    QPoint origin; // in root pixels
};

} // namespace

XcbScreenTint::XcbScreenTint(std::unique_ptr<XcbConnection> connection, const QRect &rect,
                             const QColor &colour)
    : m_connection(std::move(connection)), m_rect(rect), m_colour(colour)
{
}

std::unique_ptr<XcbScreenTint> XcbScreenTint::create(std::unique_ptr<XcbConnection> connection,
                                                     const QRect &rect, const QColor &colour)
{
    if (!connection)
        return nullptr;
    xcb_connection_t *c = connection->get();
    const QRect area = rect.intersected(connection->rootRect());
    if (area.isEmpty() || !hasRender(c))
        return nullptr;
    const xcb_screen_t &screen = *connection->screen();
    const xcb_render_pictformat_t format = rootFormat(c, screen);
    if (format == XCB_NONE)
        return nullptr;
    std::unique_ptr<XcbScreenTint> tint(new XcbScreenTint(std::move(connection), area, colour));
    // A window's picture would leave out its children; the root's with them is the screen.
    const uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    tint->m_screen = xcb_generate_id(c);
    const auto screenMade = xcb_render_create_picture_checked(
        c, tint->m_screen, screen.root, format, XCB_RENDER_CP_SUBWINDOW_MODE, &includeInferiors);
    tint->m_keptPixmap = xcb_generate_id(c);
    const auto pixmapMade = xcb_create_pixmap_checked(c, screen.root_depth, tint->m_keptPixmap, screen.root,
                                                      uint16_t(area.width()), uint16_t(area.height()));
    tint->m_kept = xcb_generate_id(c);
    const auto keptMade =
        xcb_render_create_picture_checked(c, tint->m_kept, tint->m_keptPixmap, format, 0, nullptr);
    const bool screenRefused = refused(c, screenMade);
    const bool pixmapRefused = refused(c, pixmapMade);
    const bool keptRefused = refused(c, keptMade);
    if (screenRefused)
        tint->m_screen = XCB_NONE;
    if (pixmapRefused)
        tint->m_keptPixmap = XCB_NONE;
    if (keptRefused)
        tint->m_kept = XCB_NONE;
    if (screenRefused || pixmapRefused || keptRefused)
        return nullptr;
    xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, tint->m_screen, XCB_NONE, tint->m_kept, int16_t(area.x()),
                         int16_t(area.y()), 0, 0, 0, 0, uint16_t(area.width()), uint16_t(area.height()));
    xcb_flush(c);
    return tint;
}

XcbScreenTint::~XcbScreenTint()
{
    xcb_connection_t *c = m_connection->get();
    if (m_drawn)
        putBack();
    for (const xcb_render_picture_t picture : {m_kept, m_screen}) {
        if (picture != XCB_NONE)
            xcb_render_free_picture(c, picture);
    }
    if (m_keptPixmap != XCB_NONE)
        xcb_free_pixmap(c, m_keptPixmap);
    if (m_drawn)
        exposeUnder(*m_connection, m_rect);
    xcb_flush(c);
}

void XcbScreenTint::putBack()
{
    xcb_render_composite(m_connection->get(), XCB_RENDER_PICT_OP_SRC, m_kept, XCB_NONE, m_screen, 0, 0, 0, 0,
                         int16_t(m_rect.x()), int16_t(m_rect.y()), uint16_t(m_rect.width()),
                         uint16_t(m_rect.height()));
}

void XcbScreenTint::setOpacity(double opacity)
{
    xcb_connection_t *c = m_connection->get();
    putBack();
    m_drawn = true;
    // RENDER's fill colour is premultiplied.
    const double alpha = std::clamp(opacity, 0.0, 1.0) * m_colour.alphaF();
    if (alpha > 0) {
        const xcb_render_color_t colour{channel(m_colour.redF() * alpha), channel(m_colour.greenF() * alpha),
                                        channel(m_colour.blueF() * alpha), channel(alpha)};
        const xcb_rectangle_t rect = xcbRect(m_rect);
        xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_OVER, m_screen, colour, 1, &rect);
    }
    xcb_flush(c);
}

void XcbScreenTint::exposeUnder(XcbConnection &connection, const QRect &rect)
{
    xcb_connection_t *c = connection.get();
    // The root's own background, then each level of windows down the tree. ClearArea exposes only a
    // window's own visible part, never its children's, hence the walk. A window with a background is
    // cleared to it before it draws; one without (most toolkits' windows) keeps its pixels until then.
    QList<Placed> level{{connection.root(), QPoint()}};
    while (!level.isEmpty()) {
        QList<xcb_query_tree_cookie_t> trees;
        for (const Placed &placed : std::as_const(level)) {
            const QRect local = rect.translated(-placed.origin);
            xcb_discard_reply(c, xcb_clear_area_checked(c, 1, placed.window, int16_t(local.x()),
                                                        int16_t(local.y()), uint16_t(local.width()),
                                                        uint16_t(local.height()))
                                     .sequence);
            trees.append(xcb_query_tree(c, placed.window));
        }
        QList<Placed> parents;
        QList<xcb_get_geometry_cookie_t> geometries;
        QList<xcb_get_window_attributes_cookie_t> attributes;
        for (qsizetype i = 0; i < level.size(); ++i) {
            XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, trees[i], nullptr));
            if (!tree)
                continue;
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            for (int k = 0; k < xcb_query_tree_children_length(tree.get()); ++k) {
                parents.append({children[k], level[i].origin});
                geometries.append(xcb_get_geometry(c, children[k]));
                attributes.append(xcb_get_window_attributes(c, children[k]));
            }
        }
        QList<Placed> next;
        for (qsizetype i = 0; i < parents.size(); ++i) {
            XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometries[i], nullptr));
            XcbReply<xcb_get_window_attributes_reply_t> attribute(
                xcb_get_window_attributes_reply(c, attributes[i], nullptr));
            if (!geometry || !attribute || attribute->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT ||
                attribute->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const QPoint origin = parents[i].origin + QPoint(geometry->x + geometry->border_width,
                                                             geometry->y + geometry->border_width);
            if (QRect(origin, QSize(geometry->width, geometry->height)).intersects(rect))
                next.append({parents[i].window, origin});
        }
        level = next;
    }
}

} // namespace quillo
