// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>

namespace quillo {

// Where a composition puts things, in points with the origin at the top left and y down.
struct CompositionLayout
{
    QSizeF canvas; // the whole composed picture
    // Where the full screenshot (with any canvas expansion) goes; with a device frame, the device's screen.
    // An auto-balance trim may push its border past the canvas edge.
    QRectF content;
    bool enabled = false; // false: no background, the canvas is the screenshot alone

    bool operator==(const CompositionLayout &other) const
    {
        return canvas == other.canvas && content == other.content && enabled == other.enabled;
    }
};

} // namespace quillo
