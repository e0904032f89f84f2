// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenGrabBackend.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbImageReader.h"

#include <xcb/shape.h>

#include <QHash>
#include <QRegion>
#include <QSet>

namespace quillo {

// Screen grabs on X11. Areas come from the root window through shared memory; where one of our
// excluded panels or (with desktop icons hidden) a desktop window lies in the area, that part is
// rebuilt from the root's background and the off-screen images the Composite extension keeps of every
// top-level window, bottom to top, leaving those windows out. Window images come from the same
// off-screen images, so a covered window is still captured whole. Every grab completes before the call
// returns.
//
// The redirection costs the server one off-screen pixmap per top-level window (its width x height x 4
// bytes) and a copy to the screen for each redraw; bench/NOTES.md has the figures.
class XcbScreenGrabber final : public ScreenGrabBackend
{
public:
    // Asks the server to keep every top-level window's contents off screen (automatic redirection:
    // the server still draws the screen itself, no compositing manager is needed).
    explicit XcbScreenGrabber(XcbConnection &connection);
    ~XcbScreenGrabber() override;

    bool captureAllowed() const override { return true; }
    void grabDisplay(const QString &display, const std::optional<QRect> &pixels, const Options &options,
                     Completion done) override;
    // Every read and the window queries first, then every reply: one round trip for all the displays.
    void grabDisplays(const QStringList &displays, const Options &options, Completions done) override;
    void grabWindow(WindowHandle window, Completion done) override;
    void setExcludedFromCapture(QWindow &window, bool excluded) override;
    void drawDirectlyToScreen(QWindow &window) override;

    bool usesSharedMemory() const { return m_reader.usesSharedMemory(); }
    // Whose windows the capture mark is honoured on; this grabber's own connection unless a grabber on a
    // connection of its own (a recording's capture thread) works for the application's windows.
    void setMarkOwner(xcb_connection_t *owner) { m_markOwner = owner; }

    // The same grabs in the root window's space: pixels are root pixels, and the answer names no display.
    ScreenGrab grabArea(const QRect &pixels, const Options &options);
    // Several areas read together, one grab per area in their order; options.meanwhile runs once.
    QList<ScreenGrab> grabAreas(const QList<QRect> &areas, const Options &options);
    ScreenGrab grabWindow(xcb_window_t window);
    // Sets the mark on any window; it counts only on windows of this connection.
    void setExcludedFromCapture(xcb_window_t window, bool excluded);
    // The plain root grab with no exclusions, no cursor (also the fast path of grabArea); alongside as for
    // XcbImageReader::read.
    std::optional<QImage> grabRoot(const QRect &pixels, const XcbImageReader::Alongside &alongside = {});
    // grabRoot of each area, every request sent before the first reply is read; alongside runs once, after
    // the last request.
    QList<std::optional<QImage>> grabRoots(const QList<QRect> &areas,
                                           const XcbImageReader::Alongside &alongside = {});
    // Leaves our marked windows (and with hideDesktopIcons the desktop's windows) out of image, a read of
    // pixels (root pixels) just made: where they lie it is rebuilt in place from what lies beneath. Answers
    // the part rebuilt, in root pixels.
    QRegion leaveOutOwnWindows(QImage &image, const QRect &pixels, bool hideDesktopIcons);
    const XcbImageReader &reader() const { return m_reader; }

private:
    struct Toplevel
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        QRect rect; // with the border
        int depth = 0;
        QRegion shown; // root pixels; the whole rect unless its shape was asked for
    };

    // children: the root's, bottom to top; shapesOf: the windows whose drawn shape is asked for along.
    QList<Toplevel> viewableToplevels(const QList<xcb_window_t> &children,
                                      const QSet<xcb_window_t> &shapesOf);
    static QRegion shownPart(const QRect &rect, int border, const xcb_shape_get_rectangles_reply_t &shape);
    // The capture mark and the opacity of one window, asked for and not read yet.
    struct MarkCookies
    {
        xcb_get_property_cookie_t mark;
        xcb_get_property_cookie_t opacity;
    };
    using AskedMarks = QHash<xcb_window_t, MarkCookies>;
    // Root children and managed clients: where our marks and window types are found. The marks of our
    // windows of the last grab go along, so that a grab costs one round trip unless we made a window since.
    struct CandidateCookies
    {
        xcb_query_tree_cookie_t children;
        xcb_get_property_cookie_t clients;
        AskedMarks marks;
    };
    CandidateCookies askCandidates();
    struct Candidates
    {
        QList<xcb_window_t> rootChildren; // bottom to top, as the grab saw them
        QList<xcb_window_t> all;          // with the managed clients
    };
    Candidates candidates(const CandidateCookies &asked);
    AskedMarks askMarks(const QList<xcb_window_t> &windows);
    // The frames that hold the windows.
    QSet<xcb_window_t> toplevelsOf(const QList<xcb_window_t> &windows);
    // Reads (or discards) every mark asked for.
    QSet<xcb_window_t> excludedToplevels(const QList<xcb_window_t> &candidates, AskedMarks asked);
    QSet<xcb_window_t> desktopToplevels(const QList<xcb_window_t> &candidates);
    // The grab of pixels from its root read: the excluded windows (and the desktop windows, where the
    // wallpaper can stand in for them) left out, the pointer drawn when asked.
    ScreenGrab finishArea(std::optional<QImage> image, const QRect &pixels, const Options &options,
                          const QList<xcb_window_t> &rootChildren, QSet<xcb_window_t> skipped,
                          const QSet<xcb_window_t> &desktops);
    // Paints what lies under the skipped windows in place of them into image, the grab of pixels; answers
    // the part painted.
    QRegion rebuildCovered(QImage &image, const QRect &pixels, const QList<xcb_window_t> &rootChildren,
                           const QSet<xcb_window_t> &skipped, const std::optional<QImage> &wallpaper);
    // The same drawn by the server into the grab's shared segment where it lies in one; false otherwise.
    bool rebuildOnServer(QImage &image, const QRect &pixels, const QRegion &covered,
                         const QList<Toplevel> &layers, const QSet<xcb_window_t> &skipped);
    // The windows to leave out, with the desktop's where the wallpaper (read into it) can stand in for them.
    QSet<xcb_window_t> leftOut(const QRect &pixels, QSet<xcb_window_t> skipped,
                               const QSet<xcb_window_t> &desktops, std::optional<QImage> &wallpaper);
    // The published root picture, else what the root window paints as its background.
    std::optional<QImage> rootBackground(const QRect &pixels);
    std::optional<QImage> windowImage(const Toplevel &toplevel, const QRect &part,
                                      XcbSharedSegmentPool::Use use = XcbSharedSegmentPool::Use::kept);
    void drawCursor(QImage &image, const QPoint &origin);

    XcbConnection &m_connection;
    XcbImageReader m_reader;
    bool m_composite = false;
    bool m_xfixes = false;
    bool m_shape = false;
    QList<xcb_window_t> m_ownWindows;        // our candidates at the last grab
    xcb_connection_t *m_markOwner = nullptr; // null: m_connection
};

} // namespace quillo
