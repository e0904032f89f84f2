// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingWindows.h"

#include "recording/RecordingFrameView.h"
#include "recording/RecordingHUDView.h"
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

RecordingWindows::RecordingWindows(Recorder &recorder, WindowSystem &windowSystem, const QRectF &region,
                                   const QRectF &display, const QRectF &workArea)
{
    const QRectF frame = frameRect(region);
    m_frame = new HUDWindow(frame.toAlignedRect(), HUDWindow::status, windowSystem);
    m_frame->setWindowTitle(QObject::tr("Recording Area"));
    m_frame->setIgnoresMouseEvents(true);
    m_frame->setContentWidget(new RecordingFrameView);
    m_frame->setContentShape(RecordingFrameView::ring(frame.toAlignedRect().size()));
    if (region.size() != display.size())
        m_frame->orderFront();

    m_view = new RecordingHUDView(recorder);
    m_hud = new HUDWindow(QRect(), HUDWindow::status, windowSystem);
    m_hud->setWindowTitle(QObject::tr("Recording"));
    m_hud->setContentWidget(m_view);
    m_hud->setGeometry(hudRect(frame, m_view->sizeHint(), workArea).toRect());
    m_hud->orderFront();
}

RecordingWindows::~RecordingWindows()
{
    for (HUDWindow *panel : {m_frame.data(), m_hud.data()}) {
        if (!panel)
            continue;
        panel->orderOut();
        panel->deleteLater();
    }
}

} // namespace quillo
