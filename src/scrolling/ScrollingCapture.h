// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/Capturer.h"
#include "capture/DisplayInfo.h"
#include "core/ScrollingService.h"
#include "platform/GlobalKeyMonitor.h"
#include "platform/PlatformCapabilities.h"
#include "ui/HUDWindow.h"

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class CapturePreferences;
class DisplayCatalog;
class OverlayPreferences;
class Pipeline;
class Scheduler;
class ScreenToast;
class ScrollPoster;
class SoundEffects;
class WindowSystem;
class Stitcher;

// Turns a region of the screen whose content the user scrolls into one tall image: grabs the region over and
// over, feeds every frame to the stitcher, shows a small panel next to the region and, on Done, hands the
// stitched image to the pipeline as an area capture. The user scrolls by hand, or auto-scroll turns the wheel
// (posted wheel clicks) until the page stops growing. Escape cancels and Return finishes while the user works
// in another program. One for the whole application; main thread only.
class ScrollingCapture : public ScrollingService
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(int stitchedHeight READ stitchedHeight NOTIFY stitchedHeightChanged)
    Q_PROPERTY(bool autoScrolling READ autoScrolling NOTIFY autoScrollingChanged)

public:
    // Set by name; the references must outlive the capture.
    struct Dependencies
    {
        Capturer &capturer;
        Pipeline &pipeline;
        CapturePreferences &capturePreferences; // the colour profile
        OverlayPreferences &overlayPreferences; // whether auto-scroll starts by itself
        Scheduler &scheduler;
        WindowSystem &windowSystem; // places the border and the panel
        PlatformCapabilities capabilities;
        GlobalKeyMonitor *keys = nullptr; // used with capabilities.globalKeyObservation
        ScrollPoster *scroller = nullptr; // used with capabilities.syntheticScroll
        ScreenToast *toast = nullptr;     // null: the auto-scroll notice is only logged
        SoundEffects &sounds;
        const DisplayCatalog &displays; // where a display id is looked up
    };

    static constexpr double minimumWidth = 20;  // points, before pixel alignment
    static constexpr double minimumHeight = 40; // points, before pixel alignment
    static constexpr qint64 passWaitMs = 110;
    static constexpr qint64 autoPassWaitMs = 40;
    static constexpr int heightLimit = 32000; // pixels: the capture finishes as Done from here on
    static constexpr qint64 autoScrollWaitMs = 260;
    static constexpr int autoScrollStopChecks = 4; // consecutive checks without growth
    // Points a posted wheel notch is taken to scroll; a step asks for 0.45 of the region's height.
    static constexpr double pointsPerNotch = 60;

    explicit ScrollingCapture(Dependencies dependencies, QObject *parent = nullptr);
    ~ScrollingCapture() override;

    // Without a way to finish from another program (keys) or to scroll for the user, a scrolling capture
    // would only half work: it is then unavailable.
    bool isAvailable() const override;
    bool isRunning() const override { return m_active; }
    // From start() until the finished capture's run through the pipeline has ended (at once when cancelled):
    // its strips, then its joined and composed pictures, are in memory all that time.
    bool hasWorkInFlight() const { return m_active || m_delivering > 0; }
    void startScrolling(quint32 displayID, const QRectF &area) override;

    // rect: display points from its top-left corner. Ignored while running or when smaller than 20 x 40.
    void start(const DisplayInfo &display, const QRectF &rect);
    // cancelled: discard; otherwise the stitched image goes to the pipeline (nothing when nothing was
    // stitched).
    void finish(bool cancelled);
    void toggleAutoScroll();

    int stitchedHeight() const { return m_stitchedHeight; }
    bool autoScrolling() const { return m_autoScrolling; }
    // The region snapped to the display's pixel grid (display points), and its display.
    QRectF rect() const { return m_rect; }
    std::optional<DisplayInfo> display() const { return m_display; }
    HUDWindow *hudPanel() const { return m_hud; }
    HUDWindow *borderPanel() const { return m_border; }

    // Where the panel of size goes for a border rectangle on a display (global points): centred below the
    // border, else above it, else inside it near its bottom edge, and kept inside the display sideways.
    // The rules hold for the visible panel: room is its transparent margin (shadow) on each side.
    static QRectF hudFrame(const QRectF &border, const QSizeF &size, const QRectF &display,
                           const QMarginsF &room = {});
    // Notches for one auto-scroll step over a region this many points tall: at least one.
    static int notchesFor(double regionHeight);

signals:
    void stitchedHeightChanged();
    void autoScrollingChanged();
    void workInFlightChanged();

private:
    void setActive(bool active);
    // Changes the deliveries under way by step, telling when the work in flight starts or ends.
    void countDelivery(int step);
    void setStitchedHeight(int height);
    void setAutoScrolling(bool on);
    void startAutoScroll();
    void autoScrollStep(quint64 run, int rememberedHeight, int unchanged);
    void showWindows();
    void closeWindows();
    void beginLoop(quint64 run);
    void capturePass(quint64 run);
    // False when the frame ended the capture.
    bool takeFrame(const QImage &frame);
    void deliver();
    QRectF globalRegion() const;

    Dependencies m_deps;
    bool m_active = false;
    int m_delivering = 0;
    int m_stitchedHeight = 0;
    bool m_autoScrolling = false;
    std::optional<DisplayInfo> m_display;
    QRectF m_rect;
    std::unique_ptr<Stitcher> m_stitcher;
    std::optional<Capturer::Content> m_content;
    QPointer<HUDWindow> m_hud;
    QPointer<HUDWindow> m_border;
    // Each capture and each auto-scroll task has its number; a frame, a wait or a scroll step of an
    // earlier one finds a newer number and does nothing.
    quint64 m_run = 0;
    quint64 m_autoScrollRun = 0;
};

} // namespace quillo
