// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/HUDWindow.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quillo {

class Recorder;
class RecordingHUDView;
class WindowSystem;

// The two panels of a running recording: the dashed frame around the region (not shown when the region is
// the whole display; it lets every click through) and the HUD centred under the frame, or inside the region
// above its bottom when the work area has no room below; always within the work area. Where the stream
// cannot leave our windows out, nothing of ours may stand over the region: the HUD goes below or above the
// frame, and where there is no room for it, or the window system does not put panels where we ask, the
// panels stay hidden (Stop and Pause remain on the tray menu, the shortcuts and the command line).
class RecordingWindows
{
public:
    static constexpr double frameOutset = 3;
    static constexpr double hudGap = 4;
    static constexpr double hudInside = 12;

    // region: global points; display: its display's frame; workArea: the display's area without panels.
    // ownWindowsRecorded: the stream records our panels too.
    RecordingWindows(Recorder &recorder, WindowSystem &windowSystem, const QRectF &region,
                     const QRectF &display, const QRectF &workArea, bool ownWindowsRecorded = false);
    ~RecordingWindows();
    RecordingWindows(const RecordingWindows &) = delete;
    RecordingWindows &operator=(const RecordingWindows &) = delete;

    // The frame panel around region.
    static QRectF frameRect(const QRectF &region);
    // The HUD panel of size hud (outer padding included) for the frame panel frame.
    static QRectF hudRect(const QRectF &frame, QSizeF hud, const QRectF &workArea);
    // The same kept clear of the frame: under it, else over it; none when the work area has room for neither.
    static std::optional<QRectF> hudRectOutside(const QRectF &frame, QSizeF hud, const QRectF &workArea);

    // Null where the panel would stand in the recording.
    HUDWindow *framePanel() const { return m_frame; }
    HUDWindow *hudPanel() const { return m_hud; }
    RecordingHUDView *hudView() const { return m_view; }

private:
    QPointer<HUDWindow> m_frame;
    QPointer<HUDWindow> m_hud;
    RecordingHUDView *m_view = nullptr;
};

} // namespace quillo
