// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenTint.h"
#include "platform/x11/XcbConnection.h"

#include <QColor>
#include <QRect>

#include <xcb/render.h>

#include <memory>

namespace quillo {

// A tint on the root window through RENDER, drawn through every window above it (IncludeInferiors). The
// pixels under it are kept in a pixmap when it is made, so each opacity is drawn over them and not over
// the last one; the server copies them, nothing comes to us. When it goes the kept pixels are put back and
// every window under it is sent an exposure (ClearArea), so a window that changed meanwhile draws again.
class XcbScreenTint final : public ScreenTint
{
public:
    // rect in root pixels, clipped to the root. None where the server has no RENDER or refuses.
    static std::unique_ptr<XcbScreenTint> create(std::unique_ptr<XcbConnection> connection, const QRect &rect,
                                                 const QColor &colour);
    ~XcbScreenTint() override;
    XcbScreenTint(const XcbScreenTint &) = delete;
    XcbScreenTint &operator=(const XcbScreenTint &) = delete;

    void setOpacity(double opacity) override;

    // Every window that shows pixels in rect (root pixels), the root too, draws them again.
    static void exposeUnder(XcbConnection &connection, const QRect &rect);

private:
    XcbScreenTint(std::unique_ptr<XcbConnection> connection, const QRect &rect, const QColor &colour);
    void putBack();

    std::unique_ptr<XcbConnection> m_connection;
    QRect m_rect;
    QColor m_colour;
    xcb_render_picture_t m_screen = XCB_NONE;
    xcb_pixmap_t m_keptPixmap = XCB_NONE;
    xcb_render_picture_t m_kept = XCB_NONE;
    bool m_drawn = false;
};

} // namespace quillo
