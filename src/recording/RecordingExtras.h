// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AccessibilityFocus.h"
#include "platform/InputMonitor.h"

#include <QFuture>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class KeystrokeHUD;
class OverlayCompositor;
class RecordingNotices;
class CameraSource;
class CameraSourceBackend;
class WebcamBubble;
class WindowSystem;

// The overlays of one recording: the auto-zoom switch, the keystroke pill, the webcam bubble, and the click
// and key monitor that feeds them. The monitor runs only while a recording with auto-zoom or keystrokes
// does; while paused, clicks and keys are ignored. Key presses go nowhere but the pill. Characters typed into
// a password field (as the accessibility service reports the focus) show as "•"; so do those typed before it
// has answered for the first time, and those typed into a program that shows it nothing (its fields cannot
// be told apart). Without the accessibility service no field can be told apart: only presses with Ctrl, Alt
// or Super show, and the user is told why. Typing draws the zoom towards the focused control's caret, looked
// at at most every 0.3 s. Main thread only.
class RecordingExtras : public QObject
{
    Q_OBJECT

public:
    struct Needs
    {
        InputMonitorBackend *input = nullptr; // null: the session lets no program observe others' input
        WindowSystem *windows = nullptr;      // null: no panels (the movie still shows the overlays)
        RecordingNotices &notices;
        std::function<double()> clock; // host-clock seconds
        // null: the focused control is never known, so password fields cannot be told apart and the zoom
        // follows clicks alone
        AccessibilityFocusBackend *accessibility = nullptr;
        // null: no camera on this system; the webcam cannot be shown
        CameraSourceBackend *camera = nullptr;
    };

    // Caret lookups while typing are at least this far apart, in seconds.
    static constexpr double caretInterval = 0.3;

    // region: the recorded area in global points; scale: its pixels a point.
    RecordingExtras(std::shared_ptr<OverlayCompositor> compositor, const QRectF &region, double scale,
                    Needs needs, QObject *parent = nullptr);
    ~RecordingExtras() override;

    void start(bool autoZoom, bool keystrokes);
    // Shows the webcam bubble with the camera's picture. The camera opens on a worker (a USB camera takes
    // hundreds of milliseconds): webcamOn() is true at once, the bubble comes when the camera runs. One
    // that cannot be opened is told, turns the webcam off and emits webcamLost.
    void setWebcam(bool on);
    void stop();
    void setPaused(bool paused);

    std::shared_ptr<OverlayCompositor> compositor() const { return m_compositor; }
    KeystrokeHUD *keys() const { return m_keys.get(); }
    WebcamBubble *webcam() const { return m_webcam.get(); }
    bool webcamOn() const { return m_webcamOn; }
    bool isMonitoring() const { return bool(m_monitor); }
    // Typed characters are masked now: the focus is a password field, or not known yet.
    bool masksTyping() const { return m_field == Field::pending || m_field == Field::secret; }

signals:
    // The webcam went off by itself (the camera could not be opened, or went away): the bubble is gone, the
    // recording goes on (the user has been told).
    void webcamLost();

private:
    // What is known of the focused control.
    enum class Field { unknown, pending, plain, secret };

    void watchFocus(bool keystrokes);
    void focusCaret();
    void handleClick(QPointF global);
    void handleKey(const KeyPress &key);
    void handlePointer(QPointF global);
    void cameraOpened(CameraSource *camera, const QString &problem);
    void cameraFailed(const QString &message);
    void closeCamera();

    std::shared_ptr<OverlayCompositor> m_compositor;
    QRectF m_region;
    double m_scale;
    Needs m_needs;
    std::unique_ptr<InputMonitor> m_monitor;
    std::unique_ptr<AccessibilityFocus> m_focus;
    Field m_field = Field::unknown;
    std::optional<QRectF> m_caret; // global points
    double m_lastCaretQuery = 0;
    std::unique_ptr<KeystrokeHUD> m_keys;
    std::unique_ptr<CameraSource> m_camera;
    QFuture<QString> m_cameraStart; // the camera's start on a worker; its problem (empty: it runs)
    std::unique_ptr<WebcamBubble> m_webcam;
    bool m_paused = false;
    bool m_webcamOn = false;
};

} // namespace quillo
