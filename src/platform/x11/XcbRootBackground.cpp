// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbRootBackground.h"

#include <QPainter>

namespace quillo {

std::optional<QImage> XcbRootBackground::read(XcbConnection &connection, XcbImageReader &reader,
                                              const QRect &pixels)
{
    if (pixels.isEmpty())
        return std::nullopt;
    for (const char *name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        const auto pixmap = connection.cardinal(connection.root(), connection.atom(name), XCB_ATOM_PIXMAP);
        if (!pixmap || *pixmap == XCB_PIXMAP_NONE)
            continue;
        int depth = 0;
        const auto geometry = connection.geometry(*pixmap, &depth);
        if (!geometry)
            continue;
        // The pixmap lies at the root's origin; only the part over pixels is read.
        const QRect inside = QRect(QPoint(0, 0), geometry->size()) & pixels;
        QImage canvas(pixels.size(), QImage::Format_RGB32);
        if (canvas.isNull())
            return std::nullopt;
        canvas.fill(Qt::black);
        if (!inside.isEmpty()) {
            const auto part = reader.read(*pixmap, inside, depth);
            if (!part)
                continue;
            QPainter painter(&canvas);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(inside.topLeft() - pixels.topLeft(), *part);
        }
        return canvas;
    }
    return std::nullopt;
}

} // namespace quillo
