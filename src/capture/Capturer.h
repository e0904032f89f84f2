// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturableWindow.h"
#include "capture/CaptureOutcome.h"
#include "capture/DisplayInfo.h"
#include "core/PreferenceTypes.h"
#include "platform/ScreenGrabBackend.h"
#include "platform/WindowListBackend.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRectF>

#include <optional>

namespace quillo {

class CapturePreferences;

// Still images of displays, areas and windows for every capture, through the platform's screen-grab
// and window-list backends. Holds no state besides them: settings are read once per capture. A session
// that cannot list windows passes an unavailable window list: areas and displays are captured as ever,
// and no window is offered.
// Our overlay and HUD panels never appear in a capture (the backend leaves out what they mark);
// our other visible windows (pins, editors) do.
class Capturer
{
public:
    using CaptureError = CaptureFailure::Error;

    struct Options
    {
        bool showCursor = false;
        bool hideDesktopIcons = false;
        ColorProfile colorProfile = ColorProfile::srgb;
        // Passed to the grab (see ScreenGrabBackend::Options).
        std::function<void()> meanwhile;
    };

    // What may be captured now: the attached displays and the windows, front to back.
    struct Content
    {
        QList<DisplayInfo> displays;
        QList<WindowRecord> windows;
    };

    struct WindowImage
    {
        QImage image;
        double scale = 1; // pixels per point
        QPoint body;      // pixels: the window body's top-left inside image; (0, 0) without shadow
    };

    using DisplaySource = std::function<QList<DisplayInfo>()>;

    // preferences may be null: the defaults apply (no pointer, icons shown, sRGB). displays lists the
    // attached displays (the display catalogue unless a test passes its own).
    Capturer(ScreenGrabBackend &grabber, WindowListBackend &windowList,
             const CapturePreferences *preferences = nullptr, DisplaySource displays = {});

    static Options options(const CapturePreferences &preferences);
    Options currentOptions() const;
    // Whether windows can be listed, and so picked and captured alone.
    bool windowsAvailable() const { return m_windowList.available(); }

    void shareableContent(const CaptureCompletion<Content> &done);
    // The given content, else a fresh one when the screen may be read, else the permission error.
    // Never prompts.
    void resolveContent(const std::optional<Content> &content, const CaptureCompletion<Content> &done);

    // rect: points relative to the display's top-left corner, snapped to the display's pixel grid;
    // none for the whole display. The image is exactly the snapped rectangle's pixel size.
    void captureArea(const DisplayInfo &display, const std::optional<QRectF> &rect,
                     const std::optional<Content> &content, const Options &options,
                     const CaptureCompletion<QImage> &done);
    // Every display whole, asked of the platform at once; done runs once with one outcome per display, in
    // their order (a display no longer attached fails alone with noDisplay).
    void captureDisplays(const QList<DisplayInfo> &displays, const Options &options,
                         const std::function<void(QList<CaptureOutcome<QImage>>)> &done);
    // The window alone, whatever covers it, with our drawn shadow when asked (trimmed to its visible
    // pixels); scale is that of the display the window is on.
    void captureWindow(WindowHandle windowID, bool withShadow, ColorProfile profile,
                       const CaptureCompletion<WindowImage> &done);
    // As captureWindow with the colour profile of the settings, plus the body offset.
    void captureWindowWithShadow(WindowHandle windowID, bool withShadow,
                                 const CaptureCompletion<WindowImage> &done);
    // The radius of the window's top-left corner in points; none when it cannot be measured.
    void captureWindowCorner(WindowHandle windowID, const std::function<void(std::optional<double>)> &done);
    // The application of the topmost ordinary window of another program: the one the user works in, since
    // our panels never take the focus. None when no such window names its application.
    std::optional<QString> frontmostAppName();
    // The window in front of the others' (front to back, as the window list gives them): the topmost
    // visible application window that is not ours; none when there is none.
    static std::optional<WindowRecord> frontmostWindow(const QList<WindowRecord> &windows);
    // The windows the selection overlay offers, front to back.
    QList<CapturableWindow> capturableWindows(const Content &content);

    // The pure rules the operations above follow, public for their tests.
    // The snapped rectangle in the display's own pixels (origin at its top-left corner); none for the
    // whole display, whose pixels only the platform knows.
    static std::optional<QRect> areaPixels(const DisplayInfo &display, const std::optional<QRectF> &rect);
    static QList<WindowRecord> filterWindows(const QList<WindowRecord> &records);
    // The records with our own windows' frames cut to what they show (shownFrameProperty).
    static QList<WindowRecord> withShownFrames(QList<WindowRecord> records);
    // Body offset inside a shadowed image of a window whose unshadowed image is bodySize pixels.
    static QPoint bodyOffset(const QImage &shadowed, const QSize &bodySize);
    // Corner radius in points from the window's unshadowed image.
    static std::optional<double> cornerRadius(const QImage &window, double scale);
    static QImage applyColorProfile(QImage image, ColorProfile profile);

private:
    static bool attached(const DisplayInfo &display, const QList<DisplayInfo> &displays);
    // Pixels per point of the display a grab lies on; 1 off every display.
    double scaleFor(const ScreenGrab &grab) const;

    ScreenGrabBackend &m_grabber;
    WindowListBackend &m_windowList;
    const CapturePreferences *m_preferences;
    DisplaySource m_displays;
};

} // namespace quillo
