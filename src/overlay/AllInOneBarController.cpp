// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/AllInOneBarController.h"

#include "overlay/AllInOneBarView.h"
#include "overlay/OverlaySession.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"
#include "ui/Motion.h"
#include "ui/ReduceMotion.h"

#include <cmath>

namespace quillo {

AllInOneBarController::AllInOneBarController(OverlayPreferences &prefs, WindowSystem &windowSystem,
                                             QObject *parent)
    : QObject(parent), m_windowSystem(windowSystem), m_state(prefs)
{
}

AllInOneBarController::~AllInOneBarController()
{
    if (m_session)
        m_session->onModelChange = nullptr;
    delete m_panel;
}

QRect AllInOneBarController::panelFrame(const DisplayInfo &display, const QSize &size)
{
    // The display's whole frame, not the part the panels leave: the bar sits over a full-screen overlay.
    const QRectF &frame = display.frame;
    // Placed by what shows (capsules and padding); the shadows' room only widens the window.
    const QMargins room = AllInOneBarView::shadowRoom();
    const QSize bar = size.shrunkBy(room);
    const int x = int(std::round(frame.center().x() - bar.width() / 2.0));
    const int y = int(std::round(frame.bottom() - bottomOffset - bar.height()));
    return QRect(QPoint(x, y), bar).marginsAdded(room);
}

void AllInOneBarController::show(const DisplayInfo &display, OverlaySession &session,
                                 std::function<void(CaptureMode)> onMode,
                                 std::function<void(OverlayIntent)> onTool)
{
    m_session = &session;
    m_state.setSession(&session);
    m_state.onMode = std::move(onMode);
    m_state.onTool = std::move(onTool);
    m_state.setArmed(OverlayIntent::of(OverlayIntent::Kind::standard));
    m_state.syncFromModel();
    session.onModelChange = [controller = QPointer<AllInOneBarController>(this)] {
        if (controller)
            controller->m_state.syncFromModel();
    };

    auto *view = new AllInOneBarView(m_state);
    const QRect frame = panelFrame(display, view->sizeHint());
    auto *panel = new HUDWindow(frame, HUDWindow::captureBar, m_windowSystem);
    panel->setAcceptsKey(true);
    panel->setContentWidget(view);
    const bool reduce = ReduceMotion::isOn();
    panel->setGeometry(reduce ? frame : frame.translated(0, riseDistance));
    panel->setWindowOpacity(0);
    panel->orderFront();
    m_panel = panel;
    Motion::animateAlpha(panel, 1, Motion::Curve::standard);
    if (!reduce)
        Motion::animateFrame(panel, frame, Motion::Curve::standard);
}

void AllInOneBarController::dismiss()
{
    if (!m_panel)
        return;
    HUDWindow *panel = m_panel;
    m_panel.clear();
    if (m_session)
        m_session->onModelChange = nullptr;
    Motion::animateAlpha(panel, 0, Motion::Curve::quick, [panel] { disposeLater(panel); });
}

} // namespace quillo
