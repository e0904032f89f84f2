// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

namespace quillo {

class HUDWindow;

// The visual shutter: a white panel over what was just captured that fades out in 0.22 s and then goes.
// Clicks pass through it. Main thread only.
class CaptureFlash
{
public:
    CaptureFlash() = delete;

    static constexpr int fadeMs = 220;

    // Whether a rectangle gets a flash: more than 2 points each way (a sliver, or a size that is not a
    // number, gets none).
    static bool flashes(const QRectF &rect);
    // rect in global points. Returns at once; the panel (null when none is shown) deletes itself after its
    // fade.
    static HUDWindow *show(const QRectF &rect);
};

} // namespace quillo
