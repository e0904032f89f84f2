// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay/AllInOneBarController.h"
#include "overlay/CaptureFlash.h"
#include "overlay/CapturePanels.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace quillo {

class DisplayCatalog;
class GlobalKeyMonitor;
class OverlayPreferences;
class Scheduler;
class ScreenGrabBackend;
class ScreenPicker;
class TimerHUD;
class WindowSystem;

// The panels the coordinator drives around a capture: one countdown at a time, the flash, one screen picker
// at a time (a new one ends the last with none) and the all-in-one bar. Main thread only.
class OverlayPanels : public QObject, public CapturePanels
{
    Q_OBJECT

public:
    struct Environment
    {
        OverlayPreferences *prefs = nullptr; // the bar remembers the last aspect preset in it
        Scheduler *scheduler = nullptr;      // the countdown's clock
        // Escape in other applications during a countdown; null where the session cannot observe keys (the
        // countdown then takes the keyboard).
        GlobalKeyMonitor *keyMonitor = nullptr;
        WindowSystem *windowSystem = nullptr; // places the panels and takes the countdown's keys
        // The picker's displays.
        const DisplayCatalog *displays = nullptr;
        // Reads the stills the picker dims where no compositor shows the displays through it; may be null.
        ScreenGrabBackend *screenGrab = nullptr;
    };

    // prefs, scheduler, displays and windowSystem must be set and outlive the panels.
    explicit OverlayPanels(Environment environment, QObject *parent = nullptr);
    ~OverlayPanels() override;

    void startCountdown(int seconds, const DisplayInfo &display,
                        std::function<void(bool completed)> done) override;
    void cancelCountdown() override;
    void flash(const QRectF &rect) override;
    void pickScreen(std::function<void(std::optional<DisplayInfo>)> done) override;
    void showAllInOneBar(const DisplayInfo &display, OverlaySession &session,
                         std::function<void(CaptureMode)> modeChosen,
                         std::function<void(OverlayIntent)> intentChosen) override;
    void dismissAllInOneBar() override;

    // The flash's panels made ready, one for each display (up to the flash's limit), so that the first
    // capture waits for no new window.
    void prepareFlash();

    AllInOneBarController &allInOneBar() { return m_bar; }
    TimerHUD *countdown() const { return m_timer.get(); }
    ScreenPicker *picker() const { return m_picker.get(); }

private:
    Environment m_env;
    AllInOneBarController m_bar;
    CaptureFlash m_flash;
    std::unique_ptr<TimerHUD> m_timer;
    std::unique_ptr<ScreenPicker> m_picker;
};

} // namespace quillo
