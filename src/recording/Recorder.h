// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "core/Error.h"
#include "core/RecordingService.h"
#include "media/HostClock.h"
#include "media/MovieSettings.h"
#include "media/RecordedMovie.h"
#include "platform/FrameStream.h"

#include <QFuture>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillo {

class AccessibilityFocusBackend;
class AudioSource;
class AudioSourceBackend;
class CameraSourceBackend;
class CapturePreferences;
class DisplayCatalog;
class InputMonitorBackend;
class OverlayCompositor;
class RecordingCountdown;
class RecordingDelivery;
class RecordingNotices;
class RecordingExtras;
class RecordingPreferences;
class RecordingWindows;
class StreamWriter;
class WindowSystem;

// Owns one screen recording at a time, from the request to start until the finished movie is handed to
// delivery: the countdown, the frame stream and audio sources feeding a StreamWriter, pause and resume,
// stop, and the finishing that runs in the background while a new recording may already start. Recorded
// time runs on the monotonic clock, so setting the wall clock never changes a duration. Main thread only.
class Recorder final : public RecordingService
{
    Q_OBJECT

public:
    static constexpr int countdownSeconds = 3;
    static constexpr int tickerMilliseconds = 500;

    struct Needs
    {
        RecordingPreferences &prefs;
        const CapturePreferences &capturePrefs; // the file-name pattern, hiding desktop icons
        const DisplayCatalog &displays;
        FrameStreamBackend &frames;
        AudioSourceBackend *audio = nullptr; // null: no sound server; recordings are silent
        RecordingCountdown &countdown;
        RecordingNotices &notices;
        RecordingDelivery &delivery;
        QString mediaFolder;                  // where movies are written before delivery
        InputMonitorBackend *input = nullptr; // null: no clicks or keys of other programs for the overlays
        AccessibilityFocusBackend *accessibility = nullptr; // null: no password fields or caret known
        CameraSourceBackend *camera = nullptr;              // null: no camera; the webcam cannot be shown
        WindowSystem *windows = nullptr; // null: no frame, HUD or overlay panels (the movie keeps overlays)
        std::function<HostTime()> clock = &HostClock::now;
        // Keeps what the references above point to alive as long as the recorder (empty: the caller does).
        std::shared_ptr<const void> parts;
    };

    explicit Recorder(Needs needs, QObject *parent = nullptr);
    ~Recorder() override;

    bool isAvailable() const override { return true; }
    bool isRecording() const override { return m_isRecording; }
    bool isRecordingGIF() const override { return m_isGIF; }
    bool isPaused() const override { return m_isPaused; }
    std::optional<QString> elapsedText() const override;
    bool isStarting() const override { return m_isStarting; }
    void startRecording(quint32 displayID, const QRectF &area, bool gif) override;
    void stopRecording() override;
    void discardRecording() override;
    void cancelStartCountdown() override;
    void togglePause() override;
    QFuture<void> saveRecording(std::shared_ptr<CaptureResult> result) override;

    // Recorded time without pauses, in seconds.
    double recordedDuration() const;
    // The next stop deletes the movie instead of delivering it.
    void setDiscard(bool discard) { m_discard = discard; }
    // The region being recorded, in points from the display's top-left corner.
    QRectF region() const { return m_rect; }
    QString mediaFolder() const { return m_needs.mediaFolder; }
    RecordingDelivery &delivery() const { return m_needs.delivery; }
    // The number of finishing jobs still running.
    int finishing() const { return m_finishing; }

    bool webcamOn() const { return m_webcamOn; }
    // Why the webcam cannot be shown (empty: it can be tried).
    QString webcamUnavailableReason() const;
    // Shows or hides the webcam bubble of the running recording.
    void toggleWebcam();
    void setWebcam(bool on);
    // The overlays and panels of the running recording; null without.
    RecordingExtras *extras() const { return m_extras.get(); }
    RecordingWindows *windows() const { return m_windows.get(); }

    // "%d:%02d" of whole seconds; minutes are not wrapped into hours.
    static QString formatElapsed(double seconds);

signals:
    // A finished movie was handed to delivery (or deleted when discarded); for tests and benches.
    void finished();
    // The encoder of the recording being started is ready for its first frame, or could not be opened;
    // for tests and benches.
    void writerPrepared();
    void webcamChanged();

private:
    struct Capture;
    struct Ending;

    FrameStream::Options streamOptions(const DisplayInfo &display) const;
    void prepared(const FrameStream::Preparation &preparation);
    void begin();
    void beginWhenWriterReady();
    void beginCapture(const DisplayInfo &display, std::unique_ptr<FrameStream> stream);
    void fail(const QString &detail);
    std::shared_ptr<Capture> listen(bool microphone, bool systemAudio);
    void tellAudioProblems(const Capture &capture);
    void audioFailed(AudioSource *source, const QString &message);
    void startSystemAudio(std::shared_ptr<Capture> capture);
    void streamFailed(const QString &message);
    void tick();
    std::optional<Error> writerFailure() const;
    void stopForFailure(const QString &reason);
    void stop(bool told);
    void finishInBackground(std::shared_ptr<Capture> capture, Ending ending);
    void setStarting(bool starting);
    std::optional<QRectF> screenRect() const;
    std::shared_ptr<OverlayCompositor> makeCompositor(const DisplayInfo &display, QSize size) const;
    std::unique_ptr<RecordingExtras> makeExtras(const DisplayInfo &display, QSize size,
                                                std::shared_ptr<OverlayCompositor> compositor = {});
    void dropPrepared();
    void showFrame(const DisplayInfo &display);
    void closeWindows();
    void prepareWriter(const DisplayInfo &display);
    Result<std::shared_ptr<StreamWriter>> preparedWriter(const MovieSettings &settings);

    Needs m_needs;
    bool m_isRecording = false;
    bool m_isStarting = false;
    bool m_isGIF = false;
    bool m_isPaused = false;
    bool m_discard = false;
    bool m_countingDown = false;
    bool m_countedDown = false; // the recording being started had a countdown: its first frames are held
    std::optional<HostTime> m_startedAt;
    std::optional<HostTime> m_pausedAt;
    HostTime m_pausedTotal{0};
    std::optional<DisplayInfo> m_display;
    QRectF m_rect;
    std::shared_ptr<Capture> m_capture;
    std::shared_ptr<Capture> m_listening;     // the sound sources of the recording being started
    std::unique_ptr<FrameStream> m_preparing; // asking the desktop before a start
    std::unique_ptr<FrameStream> m_prepared;  // the desktop agreed: waiting for the countdown or the encoder
    // The encoder opening during the countdown; the file is made only when the recording starts.
    QFuture<Result<std::shared_ptr<StreamWriter>>> m_writer;
    std::shared_ptr<OverlayCompositor> m_compositor; // its frames made ready with the encoder
    QTimer m_ticker;
    int m_finishing = 0;
    struct Pending
    {
        std::shared_ptr<Capture> capture;
        QFuture<Result<RecordedMovie>> finishing;
        bool discard = false;
    };
    std::vector<Pending> m_pending; // finishing in the background
    std::unique_ptr<RecordingExtras> m_extras;
    std::unique_ptr<RecordingWindows> m_windows;
    bool m_webcamOn = false;
};

} // namespace quillo
