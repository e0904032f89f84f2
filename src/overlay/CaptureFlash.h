// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QTimer>

namespace quillo {

class HUDWindow;
class WindowSystem;

// The visual shutter: a white panel over what was just captured that fades out in 0.22 s and then goes.
// Clicks pass through it. Panels are kept for the next capture once faded: making a window costs tens of
// milliseconds, and the flash stands between taking the image and delivering it. A kept panel waits mapped
// out of sight where the window system allows it, since mapping it again costs as much. Main thread only.
class CaptureFlash
{
public:
    // As long as a hidden window keeps its paint buffer: a panel waiting mapped gives its back after this.
    static constexpr int idlePagesMs = 60'000;

    // windowSystem places the panels and must outlive the flash.
    explicit CaptureFlash(WindowSystem &windowSystem, int pagesKeptMs = idlePagesMs);
    ~CaptureFlash();
    CaptureFlash(const CaptureFlash &) = delete;
    CaptureFlash &operator=(const CaptureFlash &) = delete;

    static constexpr int fadeMs = 220;
    // Several windows of one capture flash at once; more than this many idle panels are not kept.
    static constexpr int keptPanels = 4;

    // Whether a rectangle gets a flash: more than 2 points each way (a sliver, or a size that is not a
    // number, gets none).
    static bool flashes(const QRectF &rect);
    // rect in global points. Returns at once; the panel (null when none is shown) is moved out of sight,
    // or ordered out, after its fade.
    HUDWindow *show(const QRectF &rect);
    // Makes a panel of the display's size (global points) wait out of sight, its paint buffer given back
    // after its first frame, so that the first flash does not make and map a window while its capture
    // waits. Does nothing where windows cannot wait so, or once keptPanels wait.
    void prepare(const QRect &display);

private:
    HUDWindow *takePanel();
    void putBack(HUDWindow *panel);
    void releaseIdlePages();

    WindowSystem &m_windowSystem;
    QList<QPointer<HUDWindow>> m_idle;
    // Still fading: they go with the flash too, or they would stay on screen and call back into it.
    QList<QPointer<HUDWindow>> m_fading;
    // Waiting mapped with its paint buffer given back: zeros, to be painted whole before it shows again.
    QList<QPointer<HUDWindow>> m_released;
    QTimer m_pagesKept;
};

} // namespace quillo
