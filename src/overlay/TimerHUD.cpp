// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/TimerHUD.h"

#include "overlay/TimerDiscView.h"
#include "platform/GlobalKeyMonitor.h"
#include "platform/WindowSystem.h"
#include "ui/HUDWindow.h"
#include "ui/Scheduler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace quillo {

namespace {
constexpr qint64 secondMs = 1000;
}

TimerHUD::TimerHUD(Scheduler &scheduler, GlobalKeyMonitor *keyMonitor, WindowSystem &windowSystem,
                   QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_keyMonitor(keyMonitor), m_windowSystem(windowSystem)
{
}

TimerHUD::~TimerHUD()
{
    if (isRunning())
        teardown();
}

void TimerHUD::start(int seconds, const DisplayInfo &display, std::function<void(bool)> completion)
{
    cancelCountdown();
    // Before the disc exists, so that it does not show the last count's digit fading out.
    m_model.setTotal(seconds);
    m_model.setRemaining(seconds);
    const int side = TimerDiscView::panelSide;
    const QPointF centre = display.frame.center();
    auto *panel = new HUDWindow(
        QRect(int(std::round(centre.x())) - side / 2, int(std::round(centre.y())) - side / 2, side, side),
        HUDWindow::screenSaver, m_windowSystem);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setIgnoresMouseEvents(true);
    panel->setContentWidget(new TimerDiscView(m_model, panel));
    panel->orderFront();
    m_panel = panel;

    m_completion = std::move(completion);
    const quint64 run = ++m_run;
    m_watching = m_keyMonitor && m_keyMonitor->watchEscape([this, run] {
        if (run == m_run)
            cancelCountdown();
    });
    if (!m_watching)
        takeKeys();
    qApp->installEventFilter(this);

    m_model.setVisible(true);
    if (seconds <= 0) {
        // Ends as soon as the event loop runs, never inside start().
        m_scheduler.schedule(0, this, [this, run] {
            if (run == m_run && isRunning())
                finish(true);
        });
        return;
    }
    count(run, seconds);
}

void TimerHUD::count(quint64 run, int n)
{
    if (run != m_run || !isRunning())
        return;
    if (n <= 0) {
        finish(true);
        return;
    }
    m_model.setRemaining(n);
    m_model.advanceTick();
    m_scheduler.schedule(secondMs, this, [this, run, n] { count(run, n - 1); });
}

void TimerHUD::cancelCountdown()
{
    if (isRunning())
        finish(false);
}

void TimerHUD::finish(bool completed)
{
    ++m_run;
    teardown();
    std::function<void(bool)> completion = std::move(m_completion);
    m_completion = nullptr;
    completion(completed);
}

void TimerHUD::teardown()
{
    qApp->removeEventFilter(this);
    if (m_watching && m_keyMonitor)
        m_keyMonitor->stopWatching();
    m_watching = false;
    if (m_panel) {
        if (m_grabbed && m_panel->windowHandle())
            m_windowSystem.releaseInput(*m_panel->windowHandle());
        m_panel->orderOut();
        m_panel->close();
    }
    m_grabbed = false;
    m_panel.clear();
}

void TimerHUD::takeKeys()
{
    m_panel->setAcceptsKey(true);
    m_panel->makeKeyAndOrderFront();
    // Escape reaches our event filter from whichever of our windows gets the keys; the answer changes
    // nothing here.
    if (QWindow *handle = m_panel->windowHandle()) {
        m_windowSystem.takeInput(*handle, true, [](WindowSystem::InputGrant) {});
        m_grabbed = true;
    }
}

bool TimerHUD::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in one of our own windows is ours: it cancels and goes no further.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        isRunning()) {
        cancelCountdown();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillo
