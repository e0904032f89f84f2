// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingWindows.h"

#include "platform/WindowSystem.h"
#include "recording/RecordingFrameView.h"
#include "recording/RecordingHUDView.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"

#include <algorithm>

namespace quillo {

QRectF RecordingWindows::frameRect(const QRectF &region)
{
    return region.adjusted(-frameOutset, -frameOutset, frameOutset, frameOutset);
}

QRectF RecordingWindows::hudRect(const QRectF &frame, QSizeF hud, const QRectF &workArea)
{
    double x = frame.center().x() - hud.width() / 2;
    double y = frame.bottom() + hudGap;
    if (y + hud.height() > workArea.bottom())
        y = frame.bottom() - hudInside - hud.height();
    // Kept on the work area, so Stop stays in reach for a region at its edge.
    x = std::clamp(x, workArea.left(), std::max(workArea.left(), workArea.right() - hud.width()));
    y = std::clamp(y, workArea.top(), std::max(workArea.top(), workArea.bottom() - hud.height()));
    return QRectF(QPointF(x, y), hud);
}

std::optional<QRectF> RecordingWindows::hudRectOutside(const QRectF &frame, QSizeF hud,
                                                       const QRectF &workArea)
{
    const double x = frame.center().x() - hud.width() / 2;
    if (frame.bottom() + hudGap + hud.height() <= workArea.bottom())
        return QRectF(QPointF(x, frame.bottom() + hudGap), hud);
    if (frame.top() - hudGap - hud.height() >= workArea.top())
        return QRectF(QPointF(x, frame.top() - hudGap - hud.height()), hud);
    return std::nullopt;
}

RecordingWindows::RecordingWindows(Recorder &recorder, WindowSystem &windowSystem, const QRectF &region,
                                   const QRectF &display, const QRectF &workArea, bool ownWindowsRecorded)
{
    // A panel the compositor places as it likes may land anywhere, over the region too.
    if (ownWindowsRecorded && !windowSystem.placesPanels())
        return;
    const QRectF frame = frameRect(region);
    m_frame = new HUDWindow(frame.toAlignedRect(), HUDWindow::status, windowSystem);
    m_frame->setWindowTitle(QObject::tr("Recording Area"));
    m_frame->setIgnoresMouseEvents(true);
    m_frame->setContentWidget(new RecordingFrameView);
    m_frame->setContentShape(RecordingFrameView::ring(frame.toAlignedRect().size()));
    if (region.size() != display.size())
        m_frame->orderFront();

    auto *view = new RecordingHUDView(recorder);
    const std::optional<QRectF> place = ownWindowsRecorded ? hudRectOutside(frame, view->sizeHint(), workArea)
                                                           : hudRect(frame, view->sizeHint(), workArea);
    if (!place) {
        delete view;
        return;
    }
    m_view = view;
    m_hud = new HUDWindow(QRect(), HUDWindow::status, windowSystem);
    m_hud->setWindowTitle(QObject::tr("Recording"));
    m_hud->setContentWidget(m_view);
    m_hud->setGeometry(place->toRect());
    m_hud->orderFront();
}

RecordingWindows::~RecordingWindows()
{
    // The HUD's own Stop button ends the recording that owns these windows.
    disposeLater(m_frame);
    disposeLater(m_hud);
}

} // namespace quillo
