// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayPanels.h"

#include "capture/DisplayCatalog.h"
#include "overlay/CaptureFlash.h"
#include "overlay/ScreenPicker.h"
#include "overlay/TimerHUD.h"

namespace quillo {

OverlayPanels::OverlayPanels(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment)), m_bar(*m_env.prefs, *m_env.windowSystem),
      m_flash(*m_env.windowSystem)
{
    Q_ASSERT(m_env.prefs && m_env.scheduler && m_env.displays && m_env.windowSystem);
}

OverlayPanels::~OverlayPanels() = default;

void OverlayPanels::startCountdown(int seconds, const DisplayInfo &display, std::function<void(bool)> done)
{
    cancelCountdown();
    // A fresh countdown each time; the last one is let go once its completion has run.
    m_timer = std::make_unique<TimerHUD>(*m_env.scheduler, m_env.keyMonitor, *m_env.windowSystem);
    TimerHUD *timer = m_timer.get();
    timer->start(seconds, display, [this, timer, done = std::move(done)](bool completed) {
        if (m_timer.get() == timer)
            m_timer.release()->deleteLater();
        done(completed);
    });
}

void OverlayPanels::cancelCountdown()
{
    if (m_timer)
        m_timer->cancelCountdown();
}

void OverlayPanels::flash(const QRectF &rect)
{
    m_flash.show(rect);
}

void OverlayPanels::prepareFlash()
{
    for (const DisplayInfo &display : m_env.displays->displays())
        m_flash.prepare(display.frame.toAlignedRect());
}

void OverlayPanels::pickScreen(std::function<void(std::optional<DisplayInfo>)> done)
{
    if (m_picker)
        m_picker->finish(std::nullopt);
    std::unique_ptr<ScreenPicker> previous = std::move(m_picker);
    m_picker = std::make_unique<ScreenPicker>(std::move(done), *m_env.windowSystem, m_env.screenGrab);
    if (previous)
        previous.release()->deleteLater();
    m_picker->present(m_env.displays->displays(), m_env.displays->displayUnderPointer());
}

void OverlayPanels::showAllInOneBar(const DisplayInfo &display, OverlaySession &session,
                                    std::function<void(CaptureMode)> modeChosen,
                                    std::function<void(OverlayIntent)> intentChosen)
{
    m_bar.show(display, session, std::move(modeChosen), std::move(intentChosen));
}

void OverlayPanels::dismissAllInOneBar()
{
    m_bar.dismiss();
}

} // namespace quillo
