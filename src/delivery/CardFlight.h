// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

namespace quillo {

class HUDWindow;
class WindowSystem;

// Flies a capture from where it was taken to its card's place. A new display-sized window costs most of
// the wait for a flight's first frame (the native window, and above all its paint buffer: over 100 ms under
// load), so one window is kept mapped out of sight between flights at its display's size, where the window
// system allows it. The memory under its paint buffer (8 MB at 1920x1080, 33 MB at 3840x2160) is kept only
// while flights come often: from the start, and once pagesKeptMs have passed without one, it goes back to
// the system, and a capture on its way to a card brings it back (expectFlight) while the capture is
// processed. Idle for longer (idleReleaseMs by default), the window gives up the buffer itself and stays
// small. A flight that starts while another is under way gets a window of its own. Main thread only.
class CardFlight : public QObject
{
    Q_OBJECT
public:
    static constexpr int idleReleaseMs = 5 * 60 * 1000;
    static constexpr int pagesKeptMs = 60 * 1000;

    // windowSystem places the windows and must outlive the flight.
    explicit CardFlight(WindowSystem &windowSystem, int idleMs = idleReleaseMs, int keepPagesMs = pagesKeptMs,
                        QObject *parent = nullptr);
    ~CardFlight() override;

    // Makes the kept window ready for flights from this display (global frame), so that the first flight
    // does not wait for it. Does nothing where windows cannot wait out of sight.
    void prepare(const QRect &display);
    // A capture that will fly is being processed: the kept window's paint memory comes back now, off this
    // thread, so that the flight's first paint takes no page faults on this one.
    void expectFlight();
    // image from `from` to `to` (global rectangles) with the flight curve, corners rounding on the way;
    // landed runs on arrival, before the window leaves the screen. display: the frame of the display the
    // flight starts on.
    void fly(const QImage &image, const QRect &from, const QRect &to, const QRect &display,
             std::function<void()> landed);

    // The window waiting out of sight, if any (tests).
    HUDWindow *keptWindow() const { return m_kept; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HUDWindow *makeWindow();
    // Out of sight at the given size; false where windows cannot wait so.
    bool park(HUDWindow *window, const QSize &size);
    // Back out of sight for the next flight, or gone when one waits already or none may wait.
    void putAway(HUDWindow *window, const QRect &display);
    void releaseIdle();
    void releasePaintMemory();

    WindowSystem &m_windowSystem;
    QTimer m_idle;
    // Running while the kept window's paint memory is worth keeping.
    QTimer m_pagesKept;
    QPointer<HUDWindow> m_kept;
    QList<QPointer<HUDWindow>> m_flying;
};

} // namespace quillo
