// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/DisplayCatalog.h"

namespace quillo {

namespace {

// Half-open on the far edges, so a point on the seam between two displays belongs to one of them.
bool holds(const QRectF &frame, const QPointF &point)
{
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
           point.y() < frame.bottom();
}

std::optional<DisplayInfo> holding(const QList<DisplayInfo> &displays, const QPointF &point)
{
    for (const DisplayInfo &display : displays) {
        if (holds(display.frame, point))
            return display;
    }
    return std::nullopt;
}

} // namespace

std::optional<DisplayInfo> DisplayCatalog::display(quint32 id) const
{
    const QList<DisplayInfo> all = displays();
    for (const DisplayInfo &info : all) {
        if (info.id == id)
            return info;
    }
    return std::nullopt;
}

std::optional<DisplayInfo> DisplayCatalog::displayFor(const QList<DisplayInfo> &displays,
                                                      const std::optional<QPointF> &pointer,
                                                      const std::optional<QRectF> &activeWindow)
{
    if (displays.isEmpty())
        return std::nullopt;
    if (pointer)
        return holding(displays, *pointer).value_or(displays.first());
    if (activeWindow) {
        if (const std::optional<DisplayInfo> display = holding(displays, activeWindow->center()))
            return display;
    }
    return displays.first();
}

} // namespace quillo
