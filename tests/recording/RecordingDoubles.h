// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AccessibilityFocus.h"
#include "platform/AudioSource.h"
#include "platform/CameraSource.h"
#include "platform/FrameStream.h"
#include "platform/InputMonitor.h"
#include "recording/RecordingCountdown.h"
#include "recording/RecordingNotices.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

namespace quillo::test {

// A frame stream the test feeds by hand (on the test's thread, as a capture thread would).
class FakeFrameStream final : public FrameStream
{
public:
    void prepare(std::function<void(Preparation)> done) override
    {
        if (holdAnswer)
            m_answer = std::move(done);
        else
            done(preparation);
    }
    // Gives the answer held back (the user answering the desktop's chooser).
    void answer()
    {
        if (auto done = std::exchange(m_answer, nullptr))
            done(preparation);
    }
    QString restoreToken() const override { return token; }
    QString start(Sink sink) override
    {
        if (!startError.isEmpty())
            return startError;
        std::lock_guard lock(mutex);
        m_sink = std::move(sink);
        running = true;
        return {};
    }
    void stop() override
    {
        std::lock_guard lock(mutex);
        running = false;
        m_sink = nullptr;
    }
    quint64 droppedFrames() const override { return 0; }

    // False when the stream is not running (the frame is not delivered).
    bool push(const QImage &image, std::chrono::nanoseconds time, bool takenBeforeStart = false)
    {
        std::lock_guard lock(mutex);
        if (!m_sink)
            return false;
        m_sink(StreamFrame{image, time, takenBeforeStart});
        return true;
    }
    void fail(const QString &message) { emit failed(message); }

    Preparation preparation; // what the desktop answers before the start
    bool holdAnswer = false; // until answer()
    QString token;
    QString startError;
    bool running = false;

private:
    std::mutex mutex;
    Sink m_sink;
    std::function<void(Preparation)> m_answer;
};

class FakeFrameStreamBackend final : public FrameStreamBackend
{
public:
    bool excludesOwnWindows() const override { return true; }
    std::unique_ptr<FrameStream> open(const FrameStream::Options &options) override
    {
        opened << options;
        if (refuse)
            return nullptr;
        auto stream = std::make_unique<FakeFrameStream>();
        stream->startError = startError;
        stream->preparation = preparation;
        stream->holdAnswer = holdAnswer;
        stream->token = token;
        last = stream.get();
        return stream;
    }

    QList<FrameStream::Options> opened;
    QPointer<FakeFrameStream> last; // null once the stream is gone
    bool refuse = false;
    FrameStream::Preparation preparation;
    bool holdAnswer = false;
    QString token;
    QString startError;
};

// Audio that starts (or not) and hears what the test feeds it.
class FakeAudioSource final : public AudioSource
{
public:
    explicit FakeAudioSource(QString error) : m_error(std::move(error)) {}
    QString start(Sink sink) override
    {
        if (whileStarting)
            whileStarting();
        if (!m_error.isEmpty())
            return m_error;
        std::lock_guard lock(m_mutex);
        m_sink = std::move(sink);
        return {};
    }
    void stop() override
    {
        std::lock_guard lock(m_mutex);
        m_sink = nullptr;
        m_held.clear();
    }
    // What the server still held of the time before until is handed over first.
    void stopAfter(std::chrono::nanoseconds until, std::chrono::milliseconds) override
    {
        {
            std::lock_guard lock(m_mutex);
            for (AudioChunk &chunk : m_held)
                if (m_sink && chunk.hostTime < until)
                    m_sink(std::move(chunk));
        }
        stop();
    }
    bool running() const
    {
        std::lock_guard lock(m_mutex);
        return bool(m_sink);
    }
    // A run of the given length and level (silence by default), stamped at time; with holdBack, kept as a
    // server keeps what it has not handed over yet.
    void hear(std::chrono::nanoseconds time, std::chrono::milliseconds length, float level = 0)
    {
        std::lock_guard lock(m_mutex);
        if (!m_sink)
            return;
        AudioChunk chunk{time, 48000, 1, std::vector<float>(size_t(48 * length.count()), level)};
        if (holdBack)
            m_held.push_back(std::move(chunk));
        else
            m_sink(std::move(chunk));
    }
    bool holdBack = false;
    // The server went away, as the source's thread reports it.
    void fail(const QString &message) { emit failed(message); }
    // What the server does before it answers the start (on the thread that starts it).
    std::function<void()> whileStarting;

private:
    QString m_error;
    mutable std::mutex m_mutex;
    Sink m_sink;
    std::vector<AudioChunk> m_held;
};

class FakeAudioBackend final : public AudioSourceBackend
{
public:
    std::unique_ptr<AudioSource> open(AudioSource::Kind kind) override
    {
        asked << kind;
        const bool mic = kind == AudioSource::Kind::microphone;
        auto source = std::make_unique<FakeAudioSource>(mic ? micError : systemError);
        source->whileStarting = whileStarting;
        (mic ? microphone : system) = source.get();
        return source;
    }
    QList<AudioSource::Kind> asked;
    QString micError;
    QString systemError;
    std::function<void()> whileStarting;  // given to each source
    QPointer<FakeAudioSource> microphone; // the last opened; null once it is gone
    QPointer<FakeAudioSource> system;
};

// A camera whose frames the test sets; it refuses to start with error, and fail() loses it as an unplugged
// one is lost. It tells whether it was started on the interface's thread.
class FakeCamera final : public CameraSource
{
public:
    explicit FakeCamera(QString error) : m_error(std::move(error)) {}
    QString start() override
    {
        startedOnInterfaceThread = QThread::currentThread() == qApp->thread();
        running = m_error.isEmpty();
        return m_error;
    }
    void stop() override { running = false; }
    QImage latest() const override { return frame; }
    void fail(const QString &message) { emit failed(message); }
    QImage frame;
    std::atomic<bool> running = false;
    std::atomic<bool> startedOnInterfaceThread = false;

private:
    QString m_error;
};

class FakeCameraBackend final : public CameraSourceBackend
{
public:
    QString unavailableReason() const override
    {
        return missing ? QStringLiteral("No camera found") : QString();
    }
    std::unique_ptr<CameraSource> open() override
    {
        if (real)
            return real();
        auto camera = std::make_unique<FakeCamera>(missing ? QStringLiteral("No camera found") : error);
        camera->frame = frame;
        last = camera.get();
        return camera;
    }
    bool missing = false;
    QString error;             // what start() answers (empty: it starts)
    QImage frame;              // what a new camera shows
    QPointer<FakeCamera> last; // null once it is gone
    // When set, the cameras it opens instead (the real feed over a generated device).
    std::function<std::unique_ptr<CameraSource>()> real;
};

class FakeCountdown final : public RecordingCountdown
{
public:
    void start(int seconds, const DisplayInfo &, std::function<void(bool)> done) override
    {
        startedWith = seconds;
        completion = std::move(done);
    }
    void cancel() override { end(false); }
    void end(bool completed)
    {
        if (auto done = std::exchange(completion, nullptr))
            done(completed);
    }

    int startedWith = 0;
    std::function<void(bool)> completion;
};

// Toasts as "title / detail" lines, and the sounds as "begin" and "end".
class FakeNotices final : public RecordingNotices
{
public:
    void show(const QString &title, const std::optional<QString> &detail, const QString &, double) override
    {
        toasts << (detail ? title + QStringLiteral(" / ") + *detail : title);
    }
    void dismiss() override { toasts << QStringLiteral("(dismissed)"); }
    void playBegin() override { sounds << QStringLiteral("begin"); }
    void playEnd() override { sounds << QStringLiteral("end"); }
    int beginSoundMilliseconds() const override { return 0; }

    QStringList toasts;
    QStringList sounds;
};

// Clicks and keys the test sends, as the session would deliver them.
class FakeInputMonitor final : public InputMonitor
{
public:
    explicit FakeInputMonitor(bool refuse) : m_refuse(refuse) {}
    bool start() override
    {
        running = !m_refuse;
        return running;
    }
    void stop() override { running = false; }

    void click(QPointF global) { emit clicked(global); }
    void press(const KeyPress &key) { emit keyPressed(key); }
    void move(QPointF global) { emit pointerMoved(global); }

    bool running = false;

private:
    bool m_refuse;
};

class FakeInputMonitorBackend final : public InputMonitorBackend
{
public:
    std::unique_ptr<InputMonitor> open() override
    {
        auto monitor = std::make_unique<FakeInputMonitor>(refuse);
        last = monitor.get();
        ++opened;
        return monitor;
    }
    QPointer<FakeInputMonitor> last; // null once the monitor is gone
    int opened = 0;
    bool refuse = false;
};

// The accessible focus as the test reports it.
class FakeAccessibilityFocus final : public AccessibilityFocus
{
public:
    explicit FakeAccessibilityFocus(bool refuse) : m_refuse(refuse) {}
    bool start() override
    {
        running = !m_refuse;
        return running;
    }
    void stop() override { running = false; }

    void focus(bool password) { emit focusChanged(password); }
    void caret(QRectF global) { emit caretMoved(global); }

    bool running = false;

private:
    bool m_refuse;
};

class FakeAccessibilityFocusBackend final : public AccessibilityFocusBackend
{
public:
    std::unique_ptr<AccessibilityFocus> open() override
    {
        auto focus = std::make_unique<FakeAccessibilityFocus>(refuse);
        last = focus.get();
        ++opened;
        return focus;
    }
    QPointer<FakeAccessibilityFocus> last; // null once it is gone
    int opened = 0;
    bool refuse = false;
};

} // namespace quillo::test
