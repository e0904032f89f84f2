// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbScreenGrabber.h"

#include "platform/x11/CaptureExclusionMark.h"
#include "platform/x11/X11DisplayGeometry.h"
#include "platform/x11/XcbRootBackground.h"
#include "platform/x11/XcbSegmentCanvas.h"

#include <QPainter>
#include <QRegion>
#include <QScopeGuard>
#include <QWindow>

#include <xcb/composite.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <utility>

namespace quillo {

namespace {

ScreenGrab notAttached()
{
    return ScreenGrab::failure(ScreenGrabError::Kind::noDisplay,
                               QStringLiteral("The display is no longer connected."));
}

ScreenGrab emptyArea()
{
    return ScreenGrab::failure(ScreenGrabError::Kind::failed,
                               QStringLiteral("The area to capture is empty."));
}

// A grab in root pixels, answered for the display it was asked of, at local in that display's pixels.
ScreenGrab onDisplay(ScreenGrab grab, const QString &display, const QRect &local)
{
    if (grab.ok()) {
        grab.display = display;
        grab.pixels = local;
    }
    return grab;
}

} // namespace

XcbScreenGrabber::XcbScreenGrabber(XcbConnection &connection) : m_connection(connection), m_reader(connection)
{
    xcb_connection_t *c = connection.get();
    XcbReply<xcb_composite_query_version_reply_t> composite(
        xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    if (composite) {
        XcbReply<xcb_generic_error_t> error(
            xcb_request_check(c, xcb_composite_redirect_subwindows_checked(
                                     c, connection.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
        m_composite = !error;
    }
    XcbReply<xcb_xfixes_query_version_reply_t> xfixes(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    m_xfixes = xfixes != nullptr;
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    m_shape = shape && shape->present;
}

XcbScreenGrabber::~XcbScreenGrabber()
{
    // The redirection is the connection's, which outlives us (it is the application's): a grabber made
    // later on it would add its own, and a window let draw directly by it would stay redirected by ours.
    if (m_composite) {
        xcb_composite_unredirect_subwindows(m_connection.get(), m_connection.root(),
                                            XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(m_connection.get());
    }
}

void XcbScreenGrabber::grabDisplay(const QString &display, const std::optional<QRect> &pixels,
                                   const Options &options, Completion done)
{
    const auto found = X11DisplayGeometry::find(X11DisplayGeometry::current(), display);
    if (!found)
        return done(notAttached());
    const QRect whole = X11DisplayGeometry::rootPixels(*found);
    const QRect local = pixels.value_or(QRect(QPoint(0, 0), whole.size()));
    done(onDisplay(grabArea(local.translated(whole.topLeft()), options), display, local));
}

void XcbScreenGrabber::grabDisplays(const QStringList &displays, const Options &options, Completions done)
{
    const QList<X11DisplayGeometry::Display> attached = X11DisplayGeometry::current();
    QList<QRect> areas;
    QList<qsizetype> areaOf; // per display: its index in areas, -1 when it is not attached
    for (const QString &display : displays) {
        const auto found = X11DisplayGeometry::find(attached, display);
        areaOf.append(found ? areas.size() : -1);
        if (found)
            areas.append(X11DisplayGeometry::rootPixels(*found));
    }
    QList<ScreenGrab> read = grabAreas(areas, options);
    QList<ScreenGrab> grabs;
    for (qsizetype i = 0; i < displays.size(); ++i) {
        if (areaOf[i] < 0) {
            grabs.append(notAttached());
            continue;
        }
        const QRect &area = areas[areaOf[i]];
        grabs.append(onDisplay(std::move(read[areaOf[i]]), displays[i], QRect(QPoint(0, 0), area.size())));
    }
    done(std::move(grabs));
}

void XcbScreenGrabber::grabWindow(WindowHandle window, Completion done)
{
    ScreenGrab grab = grabWindow(xcbWindow(window));
    if (grab.ok()) {
        // Report the window where it lies on its display, in that display's pixels.
        if (const auto display = X11DisplayGeometry::displayAt(grab.pixels, X11DisplayGeometry::current())) {
            grab.display = display->name;
            grab.pixels.translate(-X11DisplayGeometry::rootPixels(*display).topLeft());
        }
    }
    done(std::move(grab));
}

void XcbScreenGrabber::setExcludedFromCapture(QWindow &window, bool excluded)
{
    setExcludedFromCapture(xcb_window_t(window.winId()), excluded);
}

void XcbScreenGrabber::drawDirectlyToScreen(QWindow &window)
{
    if (!m_composite)
        return;
    // Our redirection of every top-level window covers this one too; only we can lift it. A server that
    // refuses leaves the window as it was: slower, the same pixels.
    xcb_connection_t *c = m_connection.get();
    XcbReply<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_composite_unredirect_window_checked(c, xcb_window_t(window.winId()),
                                                                     XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
}

void XcbScreenGrabber::setExcludedFromCapture(xcb_window_t window, bool excluded)
{
    CaptureExclusionMark::set(m_connection.get(), window, excluded);
}

ScreenGrab XcbScreenGrabber::grabArea(const QRect &pixels, const Options &options)
{
    return grabAreas({pixels}, options).first();
}

QList<ScreenGrab> XcbScreenGrabber::grabAreas(const QList<QRect> &areas, const Options &options)
{
    QList<QRect> nonEmpty;
    for (const QRect &pixels : areas) {
        if (!pixels.isEmpty())
            nonEmpty.append(pixels);
    }
    QList<ScreenGrab> grabs;
    if (nonEmpty.isEmpty()) {
        for (qsizetype i = 0; i < areas.size(); ++i)
            grabs.append(emptyArea());
        return grabs;
    }
    // The windows are asked for with the reads and read after them: one round trip for all.
    std::optional<CandidateCookies> asked;
    QList<std::optional<QImage>> images = grabRoots(nonEmpty, [&] {
        if (m_composite)
            asked = askCandidates();
        if (options.meanwhile) {
            // The server starts copying now, while the caller's work runs.
            xcb_flush(m_connection.get());
            options.meanwhile();
        }
    });
    const Candidates candidates = asked ? this->candidates(*asked) : Candidates();
    const QSet<xcb_window_t> excluded =
        excludedToplevels(candidates.all, asked ? asked->marks : AskedMarks());
    const QSet<xcb_window_t> desktops =
        options.hideDesktopIcons && m_composite ? desktopToplevels(candidates.all) : QSet<xcb_window_t>();
    qsizetype next = 0;
    for (const QRect &pixels : areas) {
        if (pixels.isEmpty()) {
            grabs.append(emptyArea());
            continue;
        }
        grabs.append(finishArea(std::move(images[next++]), pixels, options, candidates.rootChildren, excluded,
                                desktops));
    }
    return grabs;
}

ScreenGrab XcbScreenGrabber::finishArea(std::optional<QImage> image, const QRect &pixels,
                                        const Options &options, const QList<xcb_window_t> &rootChildren,
                                        QSet<xcb_window_t> skipped, const QSet<xcb_window_t> &desktops)
{
    std::optional<QImage> wallpaper;
    skipped = leftOut(pixels, std::move(skipped), desktops, wallpaper);
    if (image && !skipped.isEmpty())
        rebuildCovered(*image, pixels, rootChildren, skipped, wallpaper);
    if (!image)
        return ScreenGrab::failure(ScreenGrabError::Kind::failed,
                                   QStringLiteral("The X server did not return the screen's pixels."));
    if (options.showCursor)
        drawCursor(*image, pixels.topLeft());
    return ScreenGrab::success(std::move(*image), QString(), pixels);
}

QSet<xcb_window_t> XcbScreenGrabber::leftOut(const QRect &pixels, QSet<xcb_window_t> skipped,
                                             const QSet<xcb_window_t> &desktops,
                                             std::optional<QImage> &wallpaper)
{
    // A desktop window paints its wallpaper and its icons together; only the published wallpaper lets us
    // show one without the other.
    if (!desktops.isEmpty())
        wallpaper = XcbRootBackground::read(m_connection, m_reader, pixels);
    if (wallpaper)
        skipped.unite(desktops);
    return skipped;
}

QRegion XcbScreenGrabber::leaveOutOwnWindows(QImage &image, const QRect &pixels, bool hideDesktopIcons)
{
    if (!m_composite)
        return {};
    const CandidateCookies asked = askCandidates();
    const Candidates found = candidates(asked);
    const QSet<xcb_window_t> excluded = excludedToplevels(found.all, asked.marks);
    const QSet<xcb_window_t> desktops = hideDesktopIcons ? desktopToplevels(found.all) : QSet<xcb_window_t>();
    std::optional<QImage> wallpaper;
    const QSet<xcb_window_t> skipped = leftOut(pixels, excluded, desktops, wallpaper);
    if (skipped.isEmpty())
        return {};
    return rebuildCovered(image, pixels, found.rootChildren, skipped, wallpaper);
}

ScreenGrab XcbScreenGrabber::grabWindow(xcb_window_t windowId)
{
    const auto gone = [] {
        return ScreenGrab::failure(ScreenGrabError::Kind::noWindow,
                                   QStringLiteral("The window is no longer available."));
    };
    if (!m_composite)
        return ScreenGrab::failure(ScreenGrabError::Kind::failed,
                                   QStringLiteral("The X server lacks the Composite extension."));
    const auto window = m_connection.toplevel(windowId);
    if (!window || !m_connection.isViewable(*window))
        return gone();
    Toplevel toplevel{*window, {}, 0, {}};
    const auto rect = m_connection.geometry(*window, &toplevel.depth);
    if (!rect)
        return gone();
    toplevel.rect = *rect;
    auto image = windowImage(toplevel, QRect(QPoint(0, 0), rect->size()));
    if (!image)
        return gone();
    // An opaque 24-bit window image is valid premultiplied ARGB as it stands.
    if (image->format() == QImage::Format_RGB32)
        image->reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return ScreenGrab::success(std::move(*image), QString(), *rect);
}

std::optional<QImage> XcbScreenGrabber::grabRoot(const QRect &pixels,
                                                 const XcbImageReader::Alongside &alongside)
{
    // The caller's requests go out whatever happens to the read.
    bool sent = false;
    const XcbImageReader::Alongside once = [&] {
        if (!std::exchange(sent, true) && alongside)
            alongside();
    };
    const auto sendAnyway = qScopeGuard(once);
    const QRect inside = pixels & m_connection.rootRect();
    if (inside == pixels)
        return m_reader.read(m_connection.root(), pixels, m_connection.screen()->root_depth, once);
    if (inside.isEmpty())
        once();
    QImage canvas(pixels.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::black);
    if (!inside.isEmpty()) {
        const auto part = m_reader.read(m_connection.root(), inside, m_connection.screen()->root_depth, once);
        if (!part)
            return std::nullopt;
        QPainter painter(&canvas);
        painter.drawImage(inside.topLeft() - pixels.topLeft(), *part);
    }
    return canvas;
}

QList<std::optional<QImage>> XcbScreenGrabber::grabRoots(const QList<QRect> &areas,
                                                         const XcbImageReader::Alongside &alongside)
{
    // Each read is sent inside the wait of the one before (as its alongside work), so every request is out
    // before the first reply is read, and the caller's requests go last: one round trip for them all.
    QList<std::optional<QImage>> images(areas.size());
    std::function<void(qsizetype)> readFrom = [&](qsizetype index) {
        if (index == areas.size()) {
            if (alongside)
                alongside();
            return;
        }
        images[index] = grabRoot(areas[index], [&readFrom, index] { readFrom(index + 1); });
    };
    readFrom(0);
    return images;
}

QList<XcbScreenGrabber::Toplevel> XcbScreenGrabber::viewableToplevels(const QList<xcb_window_t> &children,
                                                                      const QSet<xcb_window_t> &shapesOf)
{
    xcb_connection_t *c = m_connection.get();
    // All requests first, then all replies: one round trip for the whole stack.
    QList<xcb_get_window_attributes_cookie_t> attributes;
    QList<xcb_get_geometry_cookie_t> geometries;
    QHash<xcb_window_t, xcb_shape_get_rectangles_cookie_t> shapes;
    for (xcb_window_t child : children) {
        attributes.append(xcb_get_window_attributes(c, child));
        geometries.append(xcb_get_geometry(c, child));
        if (m_shape && shapesOf.contains(child))
            shapes.insert(child, xcb_shape_get_rectangles(c, child, XCB_SHAPE_SK_BOUNDING));
    }
    QList<Toplevel> layers;
    for (qsizetype i = 0; i < children.size(); ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> attribute(
            xcb_get_window_attributes_reply(c, attributes[i], nullptr));
        XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometries[i], nullptr));
        const auto shape = shapes.constFind(children[i]);
        XcbReply<xcb_shape_get_rectangles_reply_t> shapeReply(
            shape != shapes.cend() ? xcb_shape_get_rectangles_reply(c, *shape, nullptr) : nullptr);
        if (!attribute || !geometry || attribute->map_state != XCB_MAP_STATE_VIEWABLE ||
            attribute->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const int border = geometry->border_width;
        Toplevel layer{
            children[i],
            QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border),
            geometry->depth,
            {}};
        layer.shown = shapeReply ? shownPart(layer.rect, border, *shapeReply) : QRegion(layer.rect);
        layers.append(layer);
    }
    return layers;
}

// A panel cut to what it draws (a pill, a ring), or to nothing while it waits, shows only its drawn shape;
// only that needs rebuilding, so a waiting panel costs a recording's frames nothing.
QRegion XcbScreenGrabber::shownPart(const QRect &rect, int border,
                                    const xcb_shape_get_rectangles_reply_t &shape)
{
    // The shape is relative to the window's inside corner and may reach past its edges.
    const QPoint origin = rect.topLeft() + QPoint(border, border);
    const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(&shape);
    const int count = xcb_shape_get_rectangles_rectangles_length(&shape);
    QRegion part;
    for (int i = 0; i < count; ++i)
        part += QRect(origin.x() + rects[i].x, origin.y() + rects[i].y, rects[i].width, rects[i].height);
    return part & rect;
}

XcbScreenGrabber::CandidateCookies XcbScreenGrabber::askCandidates()
{
    return {
        m_connection.askChildren(m_connection.root()),
        m_connection.askProperty(m_connection.root(), m_connection.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW),
        askMarks(m_ownWindows)};
}

XcbScreenGrabber::AskedMarks XcbScreenGrabber::askMarks(const QList<xcb_window_t> &windows)
{
    AskedMarks asked;
    if (windows.isEmpty())
        return asked;
    const xcb_atom_t markAtom = m_connection.atom(CaptureExclusionMark::propertyName);
    const xcb_atom_t opacityAtom = m_connection.atom("_NET_WM_WINDOW_OPACITY");
    for (xcb_window_t window : windows)
        asked.insert(window, {m_connection.askProperty(window, markAtom, XCB_ATOM_CARDINAL),
                              m_connection.askProperty(window, opacityAtom, XCB_ATOM_CARDINAL)});
    return asked;
}

XcbScreenGrabber::Candidates XcbScreenGrabber::candidates(const CandidateCookies &asked)
{
    // Managed windows carry their properties on the client inside the window manager's frame;
    // unmanaged ones (override-redirect panels) are top-level themselves.
    Candidates found;
    found.rootChildren = m_connection.children(asked.children);
    found.all = found.rootChildren;
    if (const auto clients = m_connection.property(asked.clients))
        found.all.append(clients->cardinals());
    return found;
}

QSet<xcb_window_t> XcbScreenGrabber::toplevelsOf(const QList<xcb_window_t> &windows)
{
    QSet<xcb_window_t> toplevels;
    for (const auto &toplevel : m_connection.toplevels(windows)) {
        if (toplevel)
            toplevels.insert(*toplevel);
    }
    return toplevels;
}

QSet<xcb_window_t> XcbScreenGrabber::excludedToplevels(const QList<xcb_window_t> &candidates,
                                                       AskedMarks asked)
{
    // Only our own windows can be left out, so the properties of no other window are read. A window may
    // be both a root child and a client (a window manager that does not reparent).
    xcb_connection_t *c = m_connection.get();
    xcb_connection_t *owner = m_markOwner ? m_markOwner : c;
    QList<xcb_window_t> own;
    for (xcb_window_t window : candidates) {
        if (CaptureExclusionMark::createdBy(owner, window) && !own.contains(window))
            own.append(window);
    }
    m_ownWindows = own;
    QList<xcb_window_t> unasked = own;
    unasked.removeIf([&asked](xcb_window_t window) { return asked.contains(window); });
    asked.insert(askMarks(unasked));
    // Our own windows made (almost) fully transparent count as gone: without a compositor the server
    // would still draw them.
    constexpr quint32 invisible = quint32(0.01 * 0xffffffffu);
    QList<xcb_window_t> excluded;
    for (xcb_window_t window : own) {
        const MarkCookies cookies = asked.take(window);
        const auto mark = m_connection.property(cookies.mark);
        const auto opacity = m_connection.property(cookies.opacity);
        const QList<quint32> opacities = opacity ? opacity->cardinals() : QList<quint32>();
        const bool marked =
            CaptureExclusionMark::honoured(owner, window, mark ? mark->cardinals().value(0) : 0);
        if (marked || (!opacities.isEmpty() && opacities[0] <= invisible))
            excluded.append(window);
    }
    // Windows of the last grab that are gone since.
    for (const MarkCookies &cookies : std::as_const(asked)) {
        xcb_discard_reply(c, cookies.mark.sequence);
        xcb_discard_reply(c, cookies.opacity.sequence);
    }
    return toplevelsOf(excluded);
}

QSet<xcb_window_t> XcbScreenGrabber::desktopToplevels(const QList<xcb_window_t> &candidates)
{
    const auto types =
        m_connection.cardinals(candidates, m_connection.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    const xcb_atom_t desktop = m_connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    QList<xcb_window_t> desktops;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (types[i].contains(desktop))
            desktops.append(candidates[i]);
    }
    return toplevelsOf(desktops);
}

QRegion XcbScreenGrabber::rebuildCovered(QImage &image, const QRect &pixels,
                                         const QList<xcb_window_t> &rootChildren,
                                         const QSet<xcb_window_t> &skipped,
                                         const std::optional<QImage> &wallpaper)
{
    // The stack as it was when the grab was read: a window raised since is not in the picture either.
    const QList<Toplevel> layers = viewableToplevels(rootChildren, skipped);
    QRegion covered;
    for (const Toplevel &layer : layers) {
        if (skipped.contains(layer.window))
            covered += layer.shown & pixels;
    }
    if (covered.isEmpty())
        return covered;
    if (!wallpaper && rebuildOnServer(image, pixels, covered, layers, skipped))
        return covered;
    // Only where a left-out window lies is the screen rebuilt: what the server keeps below it, from the
    // root's background up through every other window, bottom to top.
    const QRect bounds = covered.boundingRect();
    QPainter painter(&image);
    painter.translate(-pixels.topLeft());
    painter.setClipRegion(covered);
    if (wallpaper)
        painter.drawImage(pixels.topLeft(), *wallpaper);
    else if (const auto background = rootBackground(bounds))
        painter.drawImage(bounds.topLeft(), *background);
    else
        painter.fillRect(bounds, Qt::black);
    for (const Toplevel &layer : layers) {
        const QRect part = layer.rect & bounds;
        if (part.isEmpty() || skipped.contains(layer.window))
            continue;
        // A window that vanished meanwhile simply leaves what lies below it.
        if (const auto window =
                windowImage(layer, part.translated(-layer.rect.topLeft()), XcbSharedSegmentPool::Use::brief))
            painter.drawImage(part.topLeft(), *window);
    }
    return covered;
}

bool XcbScreenGrabber::rebuildOnServer(QImage &image, const QRect &pixels, const QRegion &covered,
                                       const QList<Toplevel> &layers, const QSet<xcb_window_t> &skipped)
{
    const std::unique_ptr<XcbSegmentCanvas> canvas = XcbSegmentCanvas::over(m_connection, m_reader, image);
    if (!canvas)
        return false;
    const QRect bounds = covered.boundingRect();
    const QPoint origin = pixels.topLeft();
    canvas->clipTo(covered.translated(-origin));
    if (!XcbRootBackground::drawOnto(m_connection, *canvas, bounds, bounds.topLeft() - origin))
        canvas->fillBlack(bounds.translated(-origin));
    for (const Toplevel &layer : layers) {
        const QRect part = layer.rect & bounds;
        if (!part.isEmpty() && !skipped.contains(layer.window))
            canvas->drawWindow(layer.window, layer.depth, part.translated(-layer.rect.topLeft()),
                               part.topLeft() - origin);
    }
    return canvas->finish();
}

std::optional<QImage> XcbScreenGrabber::rootBackground(const QRect &pixels)
{
    if (auto published = XcbRootBackground::read(m_connection, m_reader, pixels))
        return published;
    return XcbRootBackground::painted(m_connection, m_reader, pixels);
}

std::optional<QImage> XcbScreenGrabber::windowImage(const Toplevel &toplevel, const QRect &part,
                                                    XcbSharedSegmentPool::Use use)
{
    xcb_connection_t *c = m_connection.get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, toplevel.window, pixmap)));
    if (error)
        return std::nullopt;
    auto image = m_reader.read(pixmap, part, toplevel.depth, {}, use);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return image;
}

void XcbScreenGrabber::drawCursor(QImage &image, const QPoint &origin)
{
    if (!m_xfixes)
        return;
    xcb_connection_t *c = m_connection.get();
    XcbReply<xcb_xfixes_get_cursor_image_reply_t> cursor(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!cursor || cursor->width == 0 || cursor->height == 0)
        return;
    // XFixes hands out premultiplied ARGB, one 32-bit value per pixel.
    const QImage sprite(
        reinterpret_cast<const uchar *>(xcb_xfixes_get_cursor_image_cursor_image(cursor.get())),
        cursor->width, cursor->height, cursor->width * 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.drawImage(QPoint(cursor->x - cursor->xhot, cursor->y - cursor->yhot) - origin, sprite);
}

} // namespace quillo
