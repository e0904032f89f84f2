// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FfmpegStreamWriter.h"

#include "media/AudioTrackEncoder.h"
#include "media/AvError.h"
#include "media/FfmpegMovieFrameReader.h"
#include "media/FfmpegMovieMuxer.h"
#include "media/FfmpegVideoTrackEncoder.h"
#include "media/FragmentCutter.h"
#include "media/FrameCompositor.h"
#include "media/PauseTimeline.h"
#include "media/WritingMarker.h"

#include <QFile>
#include <QPromise>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace quillo {

namespace {

using namespace std::chrono_literals;

// At most this long between keyframes, and between frames of a still screen: a fragment closes at least
// every second, so a killed writer loses no more than that.
constexpr HostTime keyframeInterval = 1s;
constexpr HostTime stillPoll = 250ms;
// Frames waiting behind the one being encoded (a frame leaves the queue when its encoding starts). Converted
// on arrival, they hold none of the capture's buffers and are a third of the size: four ride out a slow
// keyframe.
constexpr int convertedQueueLimit = 4;
// A stop more than this after the last sample is not believed; the movie ends at the last sample.
constexpr HostTime longestStill = 3600s;

Error noFrames()
{
    return Error::translated(Error::Kind::failed, "quillo::StreamWriter", "No frames were captured.");
}

} // namespace

// A frame on its way to the encoder: converted on the caller's thread (picture), or as captured.
struct QueuedFrame
{
    QImage image;
    std::shared_ptr<AVFrame> picture;
    HostTime hostTime{0};
    bool complete = true;
};

// Everything below m_mutex's members is touched only on the writer's thread.
struct FfmpegStreamWriter::State
{
    QString path;
    MovieSettings settings;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool quit = false;
    std::thread thread;
    std::atomic<int> pendingFrames{0};
    std::atomic<bool> composing{false}; // a compositor was given: frames stay in colour for it
    std::atomic<quint64> dropped{0};
    std::atomic<bool> closed{false};
    std::atomic<std::int64_t> stopNs{INT64_MAX};

    std::unique_ptr<FfmpegMovieMuxer> muxer;
    std::unique_ptr<FfmpegVideoTrackEncoder> video;
    std::unique_ptr<AudioTrackEncoder> systemAudio;
    std::unique_ptr<AudioTrackEncoder> microphone;
    std::optional<WritingMarker> marker;
    PauseTimeline pauses;
    std::optional<Error> failure;
    // failure, for the other threads (guarded by failureMutex).
    mutable std::mutex failureMutex;
    std::optional<Error> reportedFailure;
    std::optional<HostTime> sessionStart; // adjusted host time of the movie's first frame
    std::optional<HostTime> lastVideo;    // movie time of the last frame written
    std::optional<HostTime> lastKeyframe;
    // The last composed frame. Without a compositor the track keeps the last picture itself: a frame lent
    // from the capture's small pool goes back as soon as it is converted.
    QImage lastImage;
    std::shared_ptr<FrameCompositor> compositor;
    QImage screen;
    HostTime nextTick{0};
    // With a compositor: the newest frame not yet taken by the writer's thread (guarded by latestMutex).
    std::mutex latestMutex;
    std::optional<QueuedFrame> latest;

    void post(std::function<void()> task);
    void run();
    std::optional<HostTime> wakeDeadline() const;
    void idle();

    void handleFrame(QueuedFrame frame);
    void handleAudio(AudioSample samples);
    void tick(HostTime now);
    void repeatStillFrame(HostTime now);
    void writeFrame(QImage image, HostTime movieTime);
    void write(HostTime movieTime, const std::function<Result<void>(bool keyframe)> &encode);
    void fail(const Error &error);
    void prepareVideo();
    Result<void> open(const MovieSettings &movie);
    bool writing() const { return muxer && !failure; }
    std::optional<HostTime> movieTime(HostTime host) const;

    Result<RecordedMovie> finishMovie(std::optional<HostTime> stop);
    Result<RecordedMovie> salvage();
    void discard();
};

void FfmpegStreamWriter::State::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    wake.notify_one();
}

void FfmpegStreamWriter::State::run()
{
    pthread_setname_np(pthread_self(), "quillo.recorder");
    std::unique_lock lock(mutex);
    for (;;) {
        if (tasks.empty() && !quit) {
            if (const auto deadline = wakeDeadline()) {
                const HostTime wait = *deadline - HostClock::now();
                if (wait > HostTime{0})
                    wake.wait_for(lock, wait);
            } else {
                wake.wait(lock);
            }
        }
        if (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        if (quit)
            return;
        lock.unlock();
        idle();
        lock.lock();
    }
}

std::optional<HostTime> FfmpegStreamWriter::State::wakeDeadline() const
{
    if (!sessionStart || !writing())
        return std::nullopt;
    if (compositor)
        return nextTick;
    return lastVideo ? std::optional(HostClock::now() + stillPoll) : std::nullopt;
}

// Runs when nothing is queued: the composition timer, or the keyframe of a still screen.
void FfmpegStreamWriter::State::idle()
{
    const HostTime now = HostClock::now();
    if (compositor) {
        if (now >= nextTick) {
            nextTick =
                FfmpegStreamWriter::nextTick(nextTick, now, HostClock::fromSeconds(settings.frameInterval()));
            tick(now);
        }
        return;
    }
    repeatStillFrame(now);
}

std::optional<HostTime> FfmpegStreamWriter::State::movieTime(HostTime host) const
{
    const auto adjusted = pauses.adjusted(host);
    if (!adjusted || !sessionStart)
        return std::nullopt;
    return *adjusted - *sessionStart;
}

void FfmpegStreamWriter::State::handleFrame(QueuedFrame frame)
{
    if (!writing() || !frame.complete || (frame.image.isNull() && !frame.picture) ||
        frame.hostTime >= HostTime{stopNs.load()})
        return;
    const auto adjusted = pauses.adjusted(frame.hostTime);
    if (!adjusted)
        return;
    if (!sessionStart) {
        sessionStart = *adjusted;
        nextTick = HostClock::now();
    }
    const HostTime time = *adjusted - *sessionStart;
    if (compositor) {
        // A frame converted before the compositor came is turned back once.
        screen = frame.picture ? FfmpegVideoTrackEncoder::toImage(*frame.picture) : std::move(frame.image);
        lastImage = screen;
        return;
    }
    if (lastVideo && time <= *lastVideo)
        return;
    if (frame.picture)
        write(time, [&](bool keyframe) { return video->encodePicture(frame.picture, time, keyframe); });
    else
        writeFrame(std::move(frame.image), time);
}

void FfmpegStreamWriter::State::tick(HostTime now)
{
    if (!writing() || !sessionStart || screen.isNull())
        return;
    const auto time = movieTime(now);
    if (!time || (lastVideo && *time <= *lastVideo))
        return;
    // Each band of the composed frame is converted while it is still in the cache.
    const std::shared_ptr<AVFrame> picture = video->newPicture();
    if (!picture) {
        QImage image = compositor->render(screen, HostClock::seconds(now), settings.encodedSize());
        if (!image.isNull())
            writeFrame(std::move(image), *time);
        return;
    }
    const bool made = compositor->renderRows(
        screen, HostClock::seconds(now), settings.encodedSize(), [&](int firstRow, const QImage &rows) {
            VideoTrackEncoder::convertRows(rows, firstRow, picture.get());
        });
    if (made)
        write(*time, [&](bool keyframe) { return video->encodePicture(picture, *time, keyframe); });
}

// A still screen sends no frames; its last one is written again each second, as a keyframe, so the
// movie's fragments keep closing.
void FfmpegStreamWriter::State::repeatStillFrame(HostTime now)
{
    if (!writing() || !lastVideo)
        return;
    const auto time = movieTime(now);
    if (!time || *time - *lastVideo < keyframeInterval)
        return;
    if (Result<void> encoded = video->encodeAgain(*time, true); !encoded) {
        fail(encoded.error());
        return;
    }
    lastKeyframe = *time;
    lastVideo = *time;
}

void FfmpegStreamWriter::State::writeFrame(QImage image, HostTime time)
{
    if (compositor)
        lastImage = image;
    write(time, [&](bool keyframe) { return video->encode(std::move(image), time, keyframe); });
}

void FfmpegStreamWriter::State::write(HostTime time, const std::function<Result<void>(bool keyframe)> &encode)
{
    const bool keyframe = !lastKeyframe || time - *lastKeyframe >= keyframeInterval - 1ms;
    if (Result<void> encoded = encode(keyframe); !encoded) {
        fail(encoded.error());
        return;
    }
    if (keyframe)
        lastKeyframe = time;
    lastVideo = time;
}

void FfmpegStreamWriter::State::handleAudio(AudioSample samples)
{
    AudioTrackEncoder *track =
        samples.track == AudioSample::Track::system ? systemAudio.get() : microphone.get();
    if (!writing() || !track || !sessionStart || samples.frameCount() == 0)
        return;
    const auto time = movieTime(samples.hostTime);
    if (!time)
        return;
    // Samples stamped at or after the stop time stay out (the end sound plays then).
    const HostTime stop{stopNs.load()};
    if (samples.hostTime >= stop)
        return;
    const double keepSeconds = HostClock::seconds(stop - samples.hostTime);
    const std::int64_t keep = std::int64_t(keepSeconds * samples.sampleRate);
    if (keep < samples.frameCount())
        samples.interleaved.resize(std::size_t(keep) * std::size_t(samples.channels));
    if (Result<void> appended = track->append(samples, *time); !appended)
        fail(appended.error());
}

void FfmpegStreamWriter::State::fail(const Error &error)
{
    if (failure)
        return;
    failure = error;
    std::lock_guard lock(failureMutex);
    reportedFailure = error;
}

Result<RecordedMovie> FfmpegStreamWriter::State::finishMovie(std::optional<HostTime> stop)
{
    if (!muxer)
        return noFrames();
    if (!sessionStart) {
        discard();
        return noFrames();
    }
    std::optional<HostTime> stopTime;
    if (stop)
        if (auto adjusted = pauses.adjustedStop(*stop))
            stopTime = *adjusted - *sessionStart;
    for (AudioTrackEncoder *track : {systemAudio.get(), microphone.get()})
        if (track && !failure)
            if (Result<void> done = track->finish(stopTime); !done)
                fail(done.error());
    if (failure)
        return salvage();

    if (!lastVideo)
        writeFrame(lastImage, HostTime{0}); // a compositor came before its first tick
    if (failure || !lastVideo)
        return failure ? salvage() : Result<RecordedMovie>(noFrames());
    // Without a later stop or sound the last frame lasts one frame.
    HostTime end = *lastVideo + HostClock::fromSeconds(settings.frameInterval());
    HostTime last = *lastVideo;
    for (AudioTrackEncoder *track : {systemAudio.get(), microphone.get()})
        if (track && track->end() && *track->end() > last)
            last = *track->end();
    if (last > *lastVideo)
        end = last;
    if (stopTime && *stopTime > *lastVideo && *stopTime - last < longestStill)
        end = *stopTime;

    Result<void> done = video->finish(end);
    if (done)
        done = muxer->finish();
    if (!done) {
        fail(done.error());
        return salvage();
    }
    muxer.reset();
    marker->release();
    return RecordedMovie{path, HostClock::seconds(end), dropped.load(), std::nullopt};
}

// Writing stopped early: the movie is kept up to its last complete fragment and handed back with the
// reason, or removed when not even one fragment is complete.
Result<RecordedMovie> FfmpegStreamWriter::State::salvage()
{
    const Error reason = *failure;
    muxer->abandon();
    muxer.reset();
    const auto cut = FragmentCutter::cutToLastFragment(path);
    if (!cut || cut->fragments == 0) {
        discard();
        return reason;
    }
    marker->release();
    // What was kept lasts as long as its complete fragments, not as long as the recording ran.
    const auto kept = FfmpegMovieFrameReader::open(path);
    return RecordedMovie{path, kept ? (*kept)->duration() : 0, dropped.load(), reason};
}

void FfmpegStreamWriter::State::discard()
{
    if (muxer)
        muxer->abandon();
    muxer.reset();
    if (!path.isEmpty())
        QFile::remove(path);
    if (marker)
        marker->release();
}

// An encoder that cannot be opened here is opened again at the start, which then says why.
void FfmpegStreamWriter::State::prepareVideo()
{
    auto opened = FfmpegVideoTrackEncoder::open(settings);
    if (opened && (*opened)->warmUp())
        video = std::move(*opened);
}

// The file is made here, not before: a recording given up before its start leaves nothing.
Result<void> FfmpegStreamWriter::State::open(const MovieSettings &movie)
{
    if (video && !video->suits(movie))
        video.reset();
    settings = movie;
    auto marker = WritingMarker::acquire(path);
    if (!marker)
        return marker.error();
    this->marker.emplace(std::move(*marker));
    auto fail = [&](const Error &error) -> Result<void> {
        discard();
        return error;
    };
    auto made = FfmpegMovieMuxer::create(path, settings.container);
    if (!made)
        return fail(made.error());
    muxer = std::move(*made);
    if (!video) {
        auto opened = FfmpegVideoTrackEncoder::open(settings);
        if (!opened)
            return fail(opened.error());
        video = std::move(*opened);
    }
    video->attach(*muxer);
    if (settings.systemAudio) {
        auto audio = AudioTrackEncoder::create(*muxer, MovieSettings::systemAudioChannels,
                                               MovieSettings::systemAudioBitRate);
        if (!audio)
            return fail(audio.error());
        systemAudio = std::move(*audio);
    }
    if (settings.microphone) {
        auto audio = AudioTrackEncoder::create(*muxer, MovieSettings::microphoneChannels,
                                               MovieSettings::microphoneBitRate);
        if (!audio)
            return fail(audio.error());
        microphone = std::move(*audio);
    }
    if (Result<void> started = muxer->start(); !started)
        return fail(started.error());
    return {};
}

std::unique_ptr<FfmpegStreamWriter> FfmpegStreamWriter::prepare(const MovieSettings &settings)
{
    AvError::quietLibraryLogs();
    auto state = std::make_unique<State>();
    state->settings = settings;
    state->prepareVideo();
    State *raw = state.get();
    state->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<FfmpegStreamWriter>(new FfmpegStreamWriter(std::move(state)));
}

Result<void> FfmpegStreamWriter::start(const QString &path, const MovieSettings &settings)
{
    State *state = m_state.get();
    if (state->closed || !state->path.isEmpty() || path.isEmpty())
        return Error::translated(Error::Kind::invalid, "quillo::StreamWriter", "The movie has no file.");
    state->path = path;
    auto opened = std::make_shared<std::promise<Result<void>>>();
    std::future<Result<void>> result = opened->get_future();
    state->post([state, settings, opened] { opened->set_value(state->open(settings)); });
    Result<void> started = result.get();
    if (!started)
        state->closed = true;
    return started;
}

FfmpegStreamWriter::FfmpegStreamWriter(std::unique_ptr<State> state) : m_state(std::move(state)) {}

FfmpegStreamWriter::~FfmpegStreamWriter()
{
    cancel();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->quit = true;
    }
    m_state->wake.notify_one();
    m_state->thread.join();
}

bool FfmpegStreamWriter::isReadyForFrame() const
{
    if (m_state->composing)
        return !m_state->closed;
    return !m_state->closed && m_state->pendingFrames.load() < convertedQueueLimit;
}

// Without a compositor the frame is converted here, on the capture's thread, beside the encoder's work, and
// the captured frame goes back to its pool before this returns.
bool FfmpegStreamWriter::appendFrame(VideoSample frame)
{
    if (m_state->closed)
        return false;
    if (m_state->composing)
        return handOverLatest(std::move(frame));
    if (m_state->pendingFrames.fetch_add(1) >= convertedQueueLimit) {
        m_state->pendingFrames.fetch_sub(1);
        m_state->dropped.fetch_add(1);
        return false;
    }
    // An incomplete frame is never written: only its place in the order is kept.
    QueuedFrame queued{{}, nullptr, frame.hostTime, frame.complete};
    if (frame.complete)
        queued.picture = m_state->video->convert(frame.image);
    if (!queued.picture && frame.complete)
        queued.image = std::move(frame.image);
    frame.image = QImage();
    State *state = m_state.get();
    state->post([state, queued = std::move(queued)]() mutable {
        state->pendingFrames.fetch_sub(1);
        state->handleFrame(std::move(queued));
    });
    return true;
}

// The compositor draws the latest screen on its timer, so a frame the writer's thread has not taken yet is
// replaced (and goes back to the capture's pool at once) instead of queueing behind it. Only the first of
// such a run posts a task; the task takes whatever is newest when it runs. An incomplete frame would never
// be written, so it replaces nothing.
bool FfmpegStreamWriter::handOverLatest(VideoSample frame)
{
    if (!frame.complete)
        return true;
    std::optional<QueuedFrame> replaced;
    bool post = false;
    {
        std::lock_guard lock(m_state->latestMutex);
        post = !m_state->latest;
        replaced =
            std::exchange(m_state->latest, QueuedFrame{std::move(frame.image), nullptr, frame.hostTime});
    }
    replaced.reset();
    if (post) {
        State *state = m_state.get();
        state->post([state] {
            std::optional<QueuedFrame> taken;
            {
                std::lock_guard lock(state->latestMutex);
                taken = std::exchange(state->latest, std::nullopt);
            }
            if (taken)
                state->handleFrame(std::move(*taken));
        });
    }
    return true;
}

void FfmpegStreamWriter::appendAudio(AudioSample samples)
{
    if (m_state->closed)
        return;
    State *state = m_state.get();
    state->post([state, samples = std::move(samples)]() mutable { state->handleAudio(std::move(samples)); });
}

void FfmpegStreamWriter::setCompositor(std::shared_ptr<FrameCompositor> compositor)
{
    State *state = m_state.get();
    if (compositor)
        state->composing = true;
    state->post([state, compositor = std::move(compositor)]() mutable {
        if (state->compositor || !compositor)
            return;
        state->compositor = std::move(compositor);
        state->compositor->prepare(state->settings.encodedSize());
        if (state->screen.isNull())
            state->screen = state->video->lastPicture();
        state->nextTick = HostClock::now();
    });
}

void FfmpegStreamWriter::pause(HostTime time)
{
    State *state = m_state.get();
    state->post([state, time] { state->pauses.pause(time); });
}

void FfmpegStreamWriter::resume(HostTime time)
{
    State *state = m_state.get();
    state->post([state, time] { state->pauses.resume(time); });
}

QFuture<Result<RecordedMovie>> FfmpegStreamWriter::finish(std::optional<HostTime> stop)
{
    auto promise = std::make_shared<QPromise<Result<RecordedMovie>>>();
    QFuture<Result<RecordedMovie>> future = promise->future();
    promise->start();
    if (m_state->closed.exchange(true)) {
        promise->addResult(Result<RecordedMovie>(noFrames()));
        promise->finish();
        return future;
    }
    if (stop)
        m_state->stopNs = stop->count();
    State *state = m_state.get();
    state->post([state, stop, promise] {
        promise->addResult(state->finishMovie(stop));
        promise->finish();
    });
    return future;
}

void FfmpegStreamWriter::cancel()
{
    if (m_state->closed.exchange(true))
        return;
    State *state = m_state.get();
    state->post([state] { state->discard(); });
}

quint64 FfmpegStreamWriter::droppedFrames() const
{
    return m_state->dropped.load();
}

QString FfmpegStreamWriter::path() const
{
    return m_state->path;
}

std::optional<Error> FfmpegStreamWriter::failure() const
{
    std::lock_guard lock(m_state->failureMutex);
    return m_state->reportedFailure;
}

} // namespace quillo
