// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/Recorder.h"

#include "capture/DisplayCatalog.h"
#include "capture/ExportFileNaming.h"
#include "core/AsyncTask.h"
#include "core/CapturePreferences.h"
#include "core/Logging.h"
#include "core/RecordingPreferences.h"
#include "media/MediaFolder.h"
#include "media/StreamWriter.h"
#include "platform/AudioSource.h"
#include "platform/CameraSource.h"
#include "platform/FrameStream.h"
#include "platform/WindowSystem.h"
#include "recording/CountdownFrameGate.h"
#include "recording/OverlayCompositor.h"
#include "recording/RecordingCountdown.h"
#include "recording/RecordingDelivery.h"
#include "recording/RecordingExtras.h"
#include "recording/RecordingNotices.h"
#include "recording/RecordingRegion.h"
#include "recording/RecordingWindows.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QPromise>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <thread>

namespace quillo {

namespace {

const QString warningSymbol = QStringLiteral("exclamationmark.triangle");
// How long the sound sources may take to hand over their last sound at a stop.
constexpr std::chrono::milliseconds drainBound{1500};

MovieSettings movieSettings(const RecordingPreferences &prefs, QSize size, bool gif)
{
    MovieSettings settings;
    const RecordingFormat format = prefs.recordingFormat();
    settings.container =
        format == RecordingFormat::mov ? MovieSettings::Container::mov : MovieSettings::Container::mp4;
    settings.codec =
        format == RecordingFormat::hevc ? MovieSettings::Codec::hevc : MovieSettings::Codec::h264;
    settings.size = size;
    // A GIF is sampled from a movie of twice its rate (at least 20), so each GIF frame finds a fresh one.
    settings.fps =
        gif ? 2 * std::max<int>(int(prefs.gifFPS()), 10) : std::max<int>(1, int(prefs.recordingFPS()));
    if (gif)
        settings.crf = MovieSettings::gifSourceCrf;
    return settings;
}

} // namespace

// What one recording runs on; the finishing job keeps it after the recorder has moved on.
struct Recorder::Capture
{
    std::shared_ptr<StreamWriter> writer;
    std::unique_ptr<FrameStream> stream;
    std::shared_ptr<CountdownFrameGate> gate;
    std::unique_ptr<AudioSource> microphone;
    std::unique_ptr<AudioSource> system;
    // Why a source asked for could not start (empty: it runs, or was not asked for).
    QString microphoneProblem;
    QString systemProblem;
    // The audio sources start before the writer exists; they write only once it is set.
    std::atomic<StreamWriter *> audioWriter{nullptr};
    // System sound before this time is ours (the begin sound) and stays out.
    std::atomic<qint64> systemFrom{std::numeric_limits<qint64>::max()};
    // The sources' start on a worker: the microphone's and the system sound's problems (empty: started).
    QFuture<std::pair<QString, QString>> starting;

    ~Capture()
    {
        if (starting.isValid())
            starting.waitForFinished();
        stopSources();
    }

    // Once started: a source that could not start is let go, its problem kept.
    void settleStart()
    {
        if (!starting.isValid())
            return;
        const auto [microphoneStart, systemStart] = starting.result();
        starting = {};
        if (microphone && !microphoneStart.isEmpty()) {
            microphoneProblem = microphoneStart;
            microphone.reset();
        }
        if (system && !systemStart.isEmpty()) {
            systemProblem = systemStart;
            system.reset();
        }
    }

    // What the sound sources heard up to until is written, then they stop; bounded, as a stalled server
    // must not hold the movie back. Blocks.
    void drainSources(HostTime until)
    {
        for (AudioSource *source : {microphone.get(), system.get()})
            if (source)
                source->stopAfter(until, drainBound);
    }

    // The picture ends now (Stop or quit): no more frames, and a frame still held back is written.
    void endPicture()
    {
        if (stream)
            stream->stop();
        releaseHeldFrame(HostTime::max());
    }

    // A frame held back at the start that no later frame replaced is the screen as it is.
    void releaseHeldFrame(HostTime now)
    {
        if (!gate || !writer)
            return;
        if (std::optional<StreamFrame> frame = gate->release(now))
            writer->appendFrame(VideoSample{std::move(frame->image), frame->hostTime});
    }

    void stopSources()
    {
        if (stream)
            stream->stop();
        if (microphone)
            microphone->stop();
        if (system)
            system->stop();
    }
};

struct Recorder::Ending
{
    HostTime stopAt;
    bool gif = false;
    bool discard = false;
    std::optional<QRectF> screenRect;
    double duration = 0;
    bool told = false; // the user was told why the recording stopped
};

Recorder::Recorder(Needs needs, QObject *parent) : RecordingService(parent), m_needs(std::move(needs))
{
    m_ticker.setInterval(tickerMilliseconds);
    connect(&m_ticker, &QTimer::timeout, this, &Recorder::tick);
}

Recorder::~Recorder()
{
    m_windows.reset();
    m_extras.reset();
    // Recordings stopped just before quitting are finished and kept too.
    for (Pending &pending : m_pending) {
        pending.finishing.waitForFinished();
        const Result<RecordedMovie> movie = pending.finishing.result();
        pending.capture->writer.reset();
        if (movie && !pending.discard)
            m_needs.delivery.saveAtQuit(movie->path);
        else if (movie)
            QFile::remove(movie->path);
    }
    m_pending.clear();
    if (!m_capture)
        return;
    // Quitting while recording keeps what was recorded, as Stop does: the picture ends now, the sound sources
    // hand over what they heard up to now, and the movie is finished and saved.
    const HostTime quitAt = m_needs.clock();
    m_capture->endPicture();
    m_capture->drainSources(quitAt);
    const auto movie = m_capture->writer->finish(quitAt).result();
    if (movie)
        m_needs.delivery.saveAtQuit(movie->path);
}

void Recorder::setStarting(bool starting)
{
    if (m_isStarting == starting)
        return;
    m_isStarting = starting;
    emit recordingChanged();
}

void Recorder::startRecording(quint32 displayID, const QRectF &area, bool gif)
{
    if (m_isRecording || m_isStarting)
        return;
    const std::optional<DisplayInfo> display = m_needs.displays.display(displayID);
    if (!display) {
        m_needs.notices.show(tr("Couldn't start recording"), tr("The display is no longer available."),
                             warningSymbol, RecordingNotices::noticeSeconds);
        return;
    }
    const std::optional<QRectF> rect = RecordingRegion::snapped(
        RecordingRegion::reachingEdges(area, display->frame.size(), display->scale), display->scale);
    if (!rect)
        return;
    m_display = display;
    m_rect = *rect;
    m_isGIF = gif;
    setStarting(true);
    prepareWriter(*display);
    const RecordingPreferences &prefs = m_needs.prefs;
    m_listening = listen(prefs.recordMicrophone() && !gif, prefs.recordSystemAudio() && !gif);
    // The desktop is asked before the countdown: a chooser it shows comes first, and the countdown then
    // leads straight into the recording instead of into the desktop's handshake.
    m_preparing = m_needs.frames.open(streamOptions(*display));
    if (!m_preparing) {
        fail(tr("The display is no longer available."));
        return;
    }
    // The answer may come at once, so it is always taken queued.
    m_preparing->prepare([this](FrameStream::Preparation preparation) {
        QMetaObject::invokeMethod(
            this, [this, preparation] { prepared(preparation); }, Qt::QueuedConnection);
    });
}

void Recorder::cancelStartCountdown()
{
    if (m_countingDown)
        m_needs.countdown.cancel();
}

void Recorder::fail(const QString &detail)
{
    dropPrepared();
    m_needs.notices.show(tr("Couldn't start recording"), detail, warningSymbol,
                         RecordingNotices::noticeSeconds);
    setStarting(false);
}

// The sources start with the request to record, so that the sound server has the microphone running when
// the first frame comes (waking it takes about half a second); what they hear before is left out. The
// server's answer is awaited on a worker: it takes a tenth of a second and more, which the interface would
// stand still for.
std::shared_ptr<Recorder::Capture> Recorder::listen(bool microphone, bool systemAudio)
{
    auto capture = std::make_shared<Capture>();
    const auto sink = [raw = capture.get()](AudioSample::Track track) -> AudioSource::Sink {
        return [raw, track](AudioChunk chunk) {
            if (track == AudioSample::Track::system && chunk.hostTime.count() < raw->systemFrom.load())
                return;
            if (StreamWriter *writer = raw->audioWriter.load())
                writer->appendAudio(AudioSample{track, chunk.hostTime, chunk.sampleRate, chunk.channels,
                                                std::move(chunk.interleaved)});
        };
    };
    const auto open = [&](bool asked, AudioSource::Kind kind, QString &problem) {
        std::unique_ptr<AudioSource> source = asked && m_needs.audio ? m_needs.audio->open(kind) : nullptr;
        if (asked && !source)
            problem = AudioSource::noServer();
        if (source)
            connect(
                source.get(), &AudioSource::failed, this,
                [this, raw = source.get()](const QString &message) { audioFailed(raw, message); },
                Qt::QueuedConnection);
        return source;
    };
    capture->microphone = open(microphone, AudioSource::Kind::microphone, capture->microphoneProblem);
    capture->system = open(systemAudio, AudioSource::Kind::system, capture->systemProblem);
    if (!capture->microphone && !capture->system)
        return capture;
    capture->starting =
        QtConcurrent::run([microphone = capture->microphone.get(), system = capture->system.get(),
                           microphoneSink = sink(AudioSample::Track::microphone),
                           systemSink = sink(AudioSample::Track::system)] {
            return std::pair(microphone ? microphone->start(microphoneSink) : QString(),
                             system ? system->start(systemSink) : QString());
        });
    return capture;
}

// Without a sound server nothing can be heard; else each source that could not start is named.
void Recorder::tellAudioProblems(const Capture &capture)
{
    const auto tell = [this](const QString &title, const QString &detail, const QString &symbol) {
        m_needs.notices.show(title, detail, symbol, RecordingNotices::noticeSeconds);
    };
    if (capture.microphoneProblem == AudioSource::noServer() ||
        capture.systemProblem == AudioSource::noServer())
        return tell(tr("No sound server"), tr("Recording without sound."), QStringLiteral("speaker.slash"));
    if (!capture.microphoneProblem.isEmpty()) {
        qCWarning(lcRecording).noquote()
            << "Quillo: recording without the microphone:" << capture.microphoneProblem;
        tell(tr("Microphone unavailable"), tr("Recording without the mic."), QStringLiteral("mic.slash"));
    }
    if (!capture.systemProblem.isEmpty()) {
        qCWarning(lcRecording).noquote()
            << "Quillo: recording without system audio:" << capture.systemProblem;
        tell(tr("System audio unavailable"), tr("Recording without system audio."),
             QStringLiteral("speaker.slash"));
    }
}

// A source that ends by itself (the sound server went away) leaves its track ending where its sound did;
// the picture goes on.
void Recorder::audioFailed(AudioSource *source, const QString &message)
{
    for (Capture *capture : {m_capture.get(), m_listening.get()}) {
        if (!capture)
            continue;
        const bool microphone = capture->microphone.get() == source;
        if (!microphone && capture->system.get() != source)
            continue;
        // It ended just after its start: the start's worker is done with it before it goes.
        if (capture->starting.isValid())
            capture->starting.waitForFinished();
        std::unique_ptr<AudioSource> &held = microphone ? capture->microphone : capture->system;
        held->stop();
        held.reset();
        qCWarning(lcRecording).noquote() << "Quillo: a sound source ended:" << message;
        if (capture == m_listening.get()) {
            (microphone ? capture->microphoneProblem : capture->systemProblem) = message;
            return;
        }
        m_needs.notices.show(microphone ? tr("Microphone stopped") : tr("System audio stopped"),
                             microphone ? tr("Recording goes on without the mic.")
                                        : tr("Recording goes on without system audio."),
                             microphone ? QStringLiteral("mic.slash") : QStringLiteral("speaker.slash"),
                             RecordingNotices::noticeSeconds);
        return;
    }
}

FrameStream::Options Recorder::streamOptions(const DisplayInfo &display) const
{
    const RecordingPreferences &prefs = m_needs.prefs;
    FrameStream::Options options;
    options.display = display.name;
    options.pixels = RecordingRegion::displayPixels(m_rect, display.scale);
    options.fps = movieSettings(prefs, RecordingRegion::outputSize(m_rect, display.scale), m_isGIF).fps;
    options.showCursor = prefs.recordCursor();
    options.showClicks = prefs.recordClicks();
    options.hideDesktopIcons = m_needs.capturePrefs.hideDesktopIcons();
    options.restoreToken = prefs.screenCastToken();
    return options;
}

void Recorder::prepared(const FrameStream::Preparation &preparation)
{
    std::unique_ptr<FrameStream> stream = std::move(m_preparing);
    if (!stream)
        return;
    switch (preparation.outcome) {
    case FrameStream::Preparation::Outcome::cancelled:
        dropPrepared();
        setStarting(false);
        return;
    case FrameStream::Preparation::Outcome::failed:
        fail(preparation.message);
        return;
    case FrameStream::Preparation::Outcome::ready:
        break;
    }
    if (const QString token = stream->restoreToken(); !token.isEmpty())
        m_needs.prefs.setScreenCastToken(token);
    m_prepared = std::move(stream);
    m_countedDown = m_needs.prefs.recordCountdown();
    if (m_countedDown) {
        m_countingDown = true;
        m_needs.countdown.start(countdownSeconds, *m_display, [self = QPointer(this)](bool completed) {
            if (!self)
                return;
            self->m_countingDown = false;
            if (completed) {
                QMetaObject::invokeMethod(self, &Recorder::begin, Qt::QueuedConnection);
            } else {
                self->dropPrepared();
                self->setStarting(false);
            }
        });
        return;
    }
    // Without a countdown the encoder may take a few seconds to open on a busy machine: the frame and the
    // HUD show at once, the HUD saying the start is pending.
    showFrame(*m_display);
    QMetaObject::invokeMethod(this, &Recorder::begin, Qt::QueuedConnection);
}

void Recorder::begin()
{
    if (!m_display || !m_prepared) {
        dropPrepared();
        setStarting(false);
        return;
    }
    beginWhenWriterReady();
}

// Without a countdown (or after a quick desktop answer) the encoder may still be opening: the start waits
// for it without holding up the interface.
void Recorder::beginWhenWriterReady()
{
    if (m_writer.isValid() && !m_writer.isFinished()) {
        whenFinished(m_writer, this, [this](const auto &) { beginWhenWriterReady(); });
        return;
    }
    if (!m_prepared)
        return;
    if (!m_listening) {
        const RecordingPreferences &prefs = m_needs.prefs;
        m_listening = listen(prefs.recordMicrophone() && !m_isGIF, prefs.recordSystemAudio() && !m_isGIF);
    }
    if (m_listening->starting.isValid() && !m_listening->starting.isFinished()) {
        whenFinished(m_listening->starting, this, [this, waited = std::weak_ptr(m_listening)](const auto &) {
            if (const auto capture = waited.lock(); capture && capture == m_listening)
                beginWhenWriterReady();
        });
        return;
    }
    std::unique_ptr<FrameStream> stream = std::move(m_prepared);
    const std::optional<DisplayInfo> display = m_needs.displays.display(m_display->id);
    if (!display) {
        fail(tr("The display is no longer available."));
        return;
    }
    beginCapture(*display, std::move(stream));
}

void Recorder::beginCapture(const DisplayInfo &display, std::unique_ptr<FrameStream> stream)
{
    const RecordingPreferences &prefs = m_needs.prefs;
    std::shared_ptr<Capture> capture = std::exchange(m_listening, {});
    capture->settleStart();
    // Without a sound server or a microphone the track is left out, not written empty.
    tellAudioProblems(*capture);

    const QSize size = RecordingRegion::outputSize(m_rect, display.scale);
    MovieSettings settings = movieSettings(prefs, size, m_isGIF);
    settings.microphone = bool(capture->microphone);
    settings.systemAudio = bool(capture->system);
    const QString extension =
        settings.container == MovieSettings::Container::mov ? QStringLiteral("mov") : QStringLiteral("mp4");
    const QString name = makeFileName(m_needs.capturePrefs, QDateTime::currentDateTime(),
                                      QStringLiteral("Recording"), false, extension);
    Result<QString> folder = MediaFolder::prepare(m_needs.mediaFolder);
    Result<QString> path = folder ? MediaFolder::reserve(*folder, name) : Result<QString>(folder.error());
    if (!path) {
        capture->stopSources();
        fail(path.error().userText);
        return;
    }
    Result<std::shared_ptr<StreamWriter>> writer = preparedWriter(settings);
    Result<void> started = writer ? (*writer)->start(*path, settings) : Result<void>(writer.error());
    if (!started) {
        capture->stopSources();
        QFile::remove(*path);
        fail(started.error().userText);
        return;
    }
    capture->writer = std::move(*writer);
    // Overlays are drawn into the movie from the first frame on. The one made during the countdown serves
    // while the display kept its place and scale.
    std::shared_ptr<OverlayCompositor> prepared = std::exchange(m_compositor, {});
    if (prepared && (display.frame != m_display->frame || display.scale != m_display->scale))
        prepared.reset();
    const bool webcam = prefs.recordWebcam();
    if (prefs.recordAutoZoom() || prefs.recordKeystrokes() || webcam) {
        m_extras = makeExtras(display, size, std::move(prepared));
        m_extras->start(prefs.recordAutoZoom(), prefs.recordKeystrokes());
        m_extras->setWebcam(webcam);
        capture->writer->setCompositor(m_extras->compositor());
    }
    const auto dropExtras = [this] { m_extras.reset(); };

    capture->stream = std::move(stream);
    connect(capture->stream.get(), &FrameStream::failed, this, &Recorder::streamFailed, Qt::QueuedConnection);
    StreamWriter *frameWriter = capture->writer.get();
    capture->gate = std::make_shared<CountdownFrameGate>(
        std::exchange(m_countedDown, false) ? std::optional(m_needs.clock() + CountdownFrameGate::repaintTime)
                                            : std::nullopt);
    const QString problem = capture->stream->start([frameWriter, gate = capture->gate](StreamFrame frame) {
        if (std::optional<StreamFrame> passed = gate->pass(std::move(frame)))
            frameWriter->appendFrame(VideoSample{std::move(passed->image), passed->hostTime});
    });
    if (!problem.isEmpty()) {
        dropExtras();
        capture->stopSources();
        capture->writer->cancel();
        fail(problem);
        return;
    }
    capture->audioWriter = capture->writer.get();

    m_capture = std::move(capture);
    m_isRecording = true;
    m_discard = false;
    m_startedAt = m_needs.clock();
    m_isPaused = false;
    m_pausedAt.reset();
    m_pausedTotal = HostTime{0};
    m_needs.notices.playBegin();
    m_capture->systemFrom =
        (HostClock::now() + std::chrono::milliseconds(m_needs.notices.beginSoundMilliseconds())).count();
    m_webcamOn = m_extras && m_extras->webcamOn();
    if (!m_windows)
        showFrame(display);
    m_ticker.start();
    m_isStarting = false;
    emit recordingChanged();
    emit elapsedTextChanged();
}

void Recorder::togglePause()
{
    if (!m_isRecording || !m_capture)
        return;
    const HostTime now = m_needs.clock();
    if (!m_pausedAt) {
        m_capture->writer->pause(now);
        m_pausedAt = now;
        m_isPaused = true;
        if (m_extras)
            m_extras->setPaused(true);
    } else {
        m_capture->writer->resume(now);
        m_pausedTotal += now - *m_pausedAt;
        m_pausedAt.reset();
        m_isPaused = false;
        if (m_extras)
            m_extras->setPaused(false);
    }
    emit recordingChanged();
    emit elapsedTextChanged();
}

double Recorder::recordedDuration() const
{
    if (!m_startedAt)
        return 0;
    const HostTime end = m_pausedAt ? *m_pausedAt : m_needs.clock();
    return std::max(0.0, HostClock::seconds(end - *m_startedAt - m_pausedTotal));
}

QString Recorder::formatElapsed(double seconds)
{
    const qint64 whole = qint64(std::max(0.0, seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> Recorder::elapsedText() const
{
    if (!m_isRecording)
        return std::nullopt;
    return formatElapsed(recordedDuration());
}

std::optional<QRectF> Recorder::screenRect() const
{
    if (!m_display)
        return std::nullopt;
    return m_rect.translated(m_display->frame.topLeft());
}

void Recorder::tick()
{
    if (m_capture && m_isRecording) {
        if (const std::optional<Error> failure = writerFailure())
            return stopForFailure(failure->userText);
        m_capture->releaseHeldFrame(m_needs.clock());
    }
    emit elapsedTextChanged();
}

// A writer that stopped writing (a full disk, an encoder failure) or whose file was removed records
// nothing more: going on would show a counting HUD over a movie that no longer grows.
std::optional<Error> Recorder::writerFailure() const
{
    if (std::optional<Error> failure = m_capture->writer->failure())
        return failure;
    if (!QFile::exists(m_capture->writer->path()))
        return Error::translated(Error::Kind::notFound, "quillo::Recorder",
                                 "The recording's file was removed.");
    return std::nullopt;
}

void Recorder::stopForFailure(const QString &reason)
{
    m_needs.notices.show(tr("Recording stopped"), reason, warningSymbol, RecordingNotices::noticeSeconds);
    m_discard = m_discard || !QFile::exists(m_capture->writer->path());
    stop(true);
}

void Recorder::stopRecording()
{
    stop(false);
}

void Recorder::discardRecording()
{
    m_discard = true;
    stop(false);
}

void Recorder::stop(bool told)
{
    // Stop on the HUD of a pending start gives the start up.
    if (m_isStarting && !m_isRecording && m_prepared && !m_countingDown) {
        dropPrepared();
        setStarting(false);
        return;
    }
    if (!m_isRecording || !m_capture)
        return;
    m_isRecording = false;
    if (m_extras)
        m_extras->stop();
    m_extras.reset();
    const bool hadWebcam = std::exchange(m_webcamOn, false);
    m_ticker.stop();
    closeWindows();
    if (hadWebcam)
        emit webcamChanged();
    m_needs.notices.playEnd();
    const Ending ending{m_needs.clock(), m_isGIF, m_discard, screenRect(), recordedDuration(), told};
    std::shared_ptr<Capture> capture = std::move(m_capture);
    m_startedAt.reset();
    m_isPaused = false;
    m_pausedAt.reset();
    emit recordingChanged();
    emit elapsedTextChanged();
    finishInBackground(std::move(capture), ending);
}

void Recorder::streamFailed(const QString &message)
{
    if (!m_isRecording || !m_capture || sender() != m_capture->stream.get())
        return;
    stopForFailure(message);
}

void Recorder::finishInBackground(std::shared_ptr<Capture> capture, Ending ending)
{
    ++m_finishing;
    // The picture ends now; the sound sources hand over what they heard up to the stop (the sound server
    // holds the last few hundred milliseconds yet), then the writer finishes: on a worker, as that takes
    // the server's latency. The capture is kept by m_pending (or the destructor's wait) until then.
    capture->endPicture();
    // A thread of its own: the drain blocks, and a busy pool must never hold a movie back.
    auto drained = std::make_shared<QPromise<void>>();
    drained->start();
    std::thread([raw = capture.get(), stopAt = ending.stopAt, drained] {
        raw->drainSources(stopAt);
        drained->finish();
    }).detach();
    QFuture<Result<RecordedMovie>> finishing =
        drained->future()
            .then([raw = capture.get(), stopAt = ending.stopAt] { return raw->writer->finish(stopAt); })
            .unwrap();
    m_pending.push_back(Pending{capture, finishing, ending.discard});
    // Held weakly: a continuation that never runs (the recorder went first) is destroyed where the writer
    // resolved it, and the writer's thread cannot end itself.
    finishing.then(this, [this, weak = std::weak_ptr<Capture>(capture), ending](Result<RecordedMovie> movie) {
        const std::shared_ptr<Capture> capture = weak.lock();
        std::erase_if(m_pending, [&capture](const Pending &pending) { return pending.capture == capture; });
        if (capture)
            capture->writer.reset();
        const auto done = [this] {
            --m_finishing;
            emit finished();
        };
        if (!movie) {
            if (!ending.discard && !ending.told)
                m_needs.notices.show(tr("Recording failed"), movie.error().userText, warningSymbol,
                                     RecordingNotices::noticeSeconds);
            done();
            return;
        }
        if (ending.discard) {
            QFile::remove(movie->path);
            done();
            return;
        }
        // Writing stopped early: what was kept is delivered with its own length, and the user learns why.
        if (movie->interruption && !ending.told)
            m_needs.notices.show(tr("Recording stopped"), movie->interruption->userText, warningSymbol,
                                 RecordingNotices::noticeSeconds);
        const double duration = movie->interruption ? movie->duration : ending.duration;
        m_needs.delivery.deliver(movie->path, ending.gif, ending.screenRect, duration).then(this, [done] {
            done();
        });
    });
}

// Opening the encoder and running it through its first pictures takes a few hundred milliseconds (and maps
// FFmpeg on first use): done during the countdown, the first frames of the movie flow at full pace.
void Recorder::prepareWriter(const DisplayInfo &display)
{
    const QSize size = RecordingRegion::outputSize(m_rect, display.scale);
    const MovieSettings settings = movieSettings(m_needs.prefs, size, m_isGIF);
    const RecordingPreferences &prefs = m_needs.prefs;
    // The overlays' frames too: their first renders would otherwise write into fresh memory.
    if (prefs.recordAutoZoom() || prefs.recordKeystrokes() || prefs.recordWebcam())
        m_compositor = makeCompositor(display, size);
    m_writer = runOnWorker([settings, compositor = m_compositor]() -> Result<std::shared_ptr<StreamWriter>> {
        Result<std::unique_ptr<StreamWriter>> writer = StreamWriter::prepare(settings);
        if (compositor)
            compositor->prepare(settings.encodedSize());
        if (!writer)
            return writer.error();
        return std::shared_ptr<StreamWriter>(std::move(*writer));
    });
    whenFinished(m_writer, this, [this](const auto &) { emit writerPrepared(); });
}

// The writer prepared for this start (finished: the start waited for it).
Result<std::shared_ptr<StreamWriter>> Recorder::preparedWriter(const MovieSettings &settings)
{
    const QFuture<Result<std::shared_ptr<StreamWriter>>> writer = std::exchange(m_writer, {});
    if (!writer.isValid()) {
        Result<std::unique_ptr<StreamWriter>> made = StreamWriter::prepare(settings);
        if (!made)
            return made.error();
        return std::shared_ptr<StreamWriter>(std::move(*made));
    }
    return writer.result();
}

void Recorder::dropPrepared()
{
    closeWindows();
    m_listening.reset();
    m_prepared.reset();
    m_writer = {};
    m_compositor.reset();
}

std::shared_ptr<OverlayCompositor> Recorder::makeCompositor(const DisplayInfo &display, QSize size) const
{
    const QRectF region = m_rect.translated(display.frame.topLeft());
    return std::make_shared<OverlayCompositor>(size, display.scale, region.topLeft());
}

// compositor: one made for this recording ahead (null: a new one).
std::unique_ptr<RecordingExtras> Recorder::makeExtras(const DisplayInfo &display, QSize size,
                                                      std::shared_ptr<OverlayCompositor> compositor)
{
    const QRectF region = m_rect.translated(display.frame.topLeft());
    if (!compositor)
        compositor = makeCompositor(display, size);
    if (m_needs.windows)
        compositor->setPointer(m_needs.windows->pointerPosition());
    // The compositor's times are the writer's: the monotonic host clock, never the test's clock.
    auto extras = std::make_unique<RecordingExtras>(
        std::move(compositor), region, display.scale,
        RecordingExtras::Needs{.input = m_needs.input,
                               .windows = m_needs.windows,
                               .notices = m_needs.notices,
                               .clock = [] { return HostClock::seconds(HostClock::now()); },
                               .accessibility = m_needs.accessibility,
                               .camera = m_needs.camera});
    connect(extras.get(), &RecordingExtras::webcamLost, this, [this] {
        if (std::exchange(m_webcamOn, false))
            emit webcamChanged();
    });
    return extras;
}

QString Recorder::webcamUnavailableReason() const
{
    return m_needs.camera ? m_needs.camera->unavailableReason() : tr("No camera found");
}

void Recorder::toggleWebcam()
{
    if (m_isRecording)
        setWebcam(!m_webcamOn);
}

void Recorder::setWebcam(bool on)
{
    if (!m_isRecording || !m_capture || !m_display)
        return;
    if (on && !m_extras) {
        const std::optional<DisplayInfo> display = m_needs.displays.display(m_display->id);
        if (!display)
            return;
        m_extras = makeExtras(*display, RecordingRegion::outputSize(m_rect, display->scale));
        m_capture->writer->setCompositor(m_extras->compositor());
        m_extras->start(false, false);
    }
    const bool was = m_webcamOn;
    if (m_extras) {
        m_extras->setWebcam(on);
        m_webcamOn = m_extras->webcamOn();
    } else {
        m_webcamOn = false;
    }
    if (was != m_webcamOn)
        emit webcamChanged();
}

void Recorder::showFrame(const DisplayInfo &display)
{
    if (!m_needs.windows)
        return;
    QRectF workArea = display.frame;
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->name() == display.name)
            workArea = screen->availableGeometry();
    const bool ownWindowsRecorded = !m_needs.frames.excludesOwnWindows();
    m_windows = std::make_unique<RecordingWindows>(*this, *m_needs.windows,
                                                   m_rect.translated(display.frame.topLeft()), display.frame,
                                                   workArea, ownWindowsRecorded);
}

void Recorder::closeWindows()
{
    m_windows.reset();
}

QFuture<void> Recorder::saveRecording(std::shared_ptr<CaptureResult> result)
{
    m_needs.delivery.saveRecording(result);
    return QtFuture::makeReadyFuture();
}

} // namespace quillo
