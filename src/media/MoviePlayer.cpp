// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MoviePlayer.h"

#include "core/AsyncTask.h"
#include "media/MovieAudioReader.h"
#include "media/MovieFrameReader.h"
#include "media/MovieSoundPlayer.h"
#include "media/PlaybackClock.h"
#include "media/PlayerFrameConverter.h"
#include "platform/FreedMemory.h"

#include <libyuv/scale_argb.h>

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace quillo {

namespace {

// Timestamps are rounded to the track's clock.
constexpr double slack = 0.0005;

// One pass of libyuv's box filter: the view gets a picture it blits without scaling.
QImage scaledForView(const QImage &full, QSize view)
{
    if (full.isNull() || view.isEmpty())
        return full;
    const QSize fit = full.size().scaled(view, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (fit == full.size())
        return full;
    QImage scaled(fit, QImage::Format_RGB32);
    if (scaled.isNull())
        return full;
    libyuv::ARGBScale(full.constBits(), int(full.bytesPerLine()), full.width(), full.height(), scaled.bits(),
                      int(scaled.bytesPerLine()), fit.width(), fit.height(), libyuv::kFilterBox);
    return scaled;
}

} // namespace

struct MoviePlayer::Delivery
{
    QImage view;
    QImage full;
    double time = 0;
    quint64 generation = 0;
    std::optional<double> sought; // the time a seek asked for
    bool ended = false;
    QString failure;          // why a seek's frame could not be read
    bool pastPicture = false; // the seek asked for a time past the last frame the file holds
    bool released = false;    // the decode thread let the full-size picture go
};

// What opening a movie finds, made on any thread.
struct MoviePlayer::Readers
{
    std::unique_ptr<MovieFrameReader> frames; // null for a sound track alone
    std::unique_ptr<MovieAudioReader> sound;
};

// The decode thread and what the main thread tells it, under one lock.
struct MoviePlayer::Worker
{
    std::unique_ptr<MovieFrameReader> reader; // null: no picture, seeks answer at once
    PlaybackClock *clock = nullptr;
    double interval = 1.0 / 30;
    double duration = 0;

    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::optional<double> seek;
    quint64 generation = 0;
    bool playing = false;
    double end = 0; // where playing stops
    QSize viewSize;
    bool rescale = false;
    bool release = false;
    std::thread thread;

    PlayerFrameConverter converter;

    struct Shown
    {
        QImage full;
        QImage view;
        double time = 0;
    };
    // The frame shown at now while playing: converted straight from the decoder's planes where it can be.
    std::optional<Shown> playingFrame(double now, QSize view);
    void run(MoviePlayer *owner);
    void post(MoviePlayer *owner, Delivery delivery)
    {
        QMetaObject::invokeMethod(
            owner, [owner, delivery = std::move(delivery)] { owner->deliver(delivery); },
            Qt::QueuedConnection);
    }
};

std::optional<MoviePlayer::Worker::Shown> MoviePlayer::Worker::playingFrame(double now, QSize view)
{
    if (Result<const AVFrame *> decoded = reader->decodedFrame(now); decoded && *decoded) {
        if (std::optional<PlayerFrameConverter::Pictures> pictures = converter.convert(**decoded, view))
            return Shown{std::move(pictures->full), std::move(pictures->view), reader->decodedTime()};
    }
    Result<MovieFrameReader::Frame> frame = reader->frame(now);
    if (!frame)
        return std::nullopt;
    return Shown{frame->image, scaledForView(frame->image, view), frame->time};
}

void MoviePlayer::Worker::run(MoviePlayer *owner)
{
    QImage lastFull;
    double lastTime = -1;
    double nextDue = -1; // movie time of the next frame while playing
    std::unique_lock lock(mutex);
    while (!stop) {
        const quint64 gen = generation;
        const QSize view = viewSize;
        if (seek) {
            const double target = *seek;
            seek.reset();
            lock.unlock();
            if (!reader) {
                post(owner, {QImage(), QImage(), target, gen, target, false, {}});
                lock.lock();
                continue;
            }
            Result<MovieFrameReader::Frame> frame = reader->frame(std::clamp(target, 0.0, duration));
            if (frame) {
                lastFull = frame->image;
                lastTime = frame->time;
                nextDue = frame->time + interval;
                const std::optional<double> pictureEnd = reader->pictureEnd();
                const bool pastPicture =
                    pictureEnd && lastTime + slack >= *pictureEnd && target >= *pictureEnd + interval - slack;
                post(
                    owner,
                    {scaledForView(lastFull, view), lastFull, lastTime, gen, target, false, {}, pastPicture});
            } else {
                post(owner, {QImage(), QImage(), target, gen, target, false, frame.error().userText});
            }
            lock.lock();
            continue;
        }
        if (rescale) {
            rescale = false;
            lock.unlock();
            // A picture let go waits for restoreView: the view stretches the one it has meanwhile.
            if (!lastFull.isNull())
                post(owner,
                     {scaledForView(lastFull, view), lastFull, lastTime, gen, std::nullopt, false, {}});
            lock.lock();
            continue;
        }
        if (release) {
            release = false;
            if (!playing && reader) {
                lock.unlock();
                // A decoder that cannot be opened again says so at the next read.
                (void)reader->releasePictures();
                converter.releasePictures();
                lastFull = QImage();
                // Pictures are mapped on their own and went back as they were freed; the decoder's smaller
                // blocks sit in this thread's arena.
                FreedMemory::returnToSystem();
                Delivery released;
                released.generation = gen;
                released.released = true;
                post(owner, std::move(released));
                lock.lock();
            }
            continue;
        }
        if (!playing) {
            wake.wait(lock);
            continue;
        }
        const double now = clock->now();
        if (now >= end - slack) {
            playing = false;
            lock.unlock();
            post(owner, {QImage(), QImage(), end, gen, std::nullopt, true, {}});
            lock.lock();
            continue;
        }
        if (!reader) {
            // Only the end is watched for.
            wake.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        if (now < nextDue) {
            const auto wait = std::chrono::nanoseconds(qint64((nextDue - now) * 1e9));
            wake.wait_for(lock, wait);
            continue;
        }
        if (const std::optional<double> pictureEnd = reader->pictureEnd();
            pictureEnd && lastTime + slack >= *pictureEnd && now >= *pictureEnd + interval) {
            // Playing ran out of the data of a file cut short: it stops on its last frame.
            playing = false;
            lock.unlock();
            post(owner, {QImage(), QImage(), *pictureEnd, gen, std::nullopt, true, {}, true});
            lock.lock();
            continue;
        }
        lock.unlock();
        // Late frames are skipped: the reader decodes on to the one shown now.
        if (std::optional<Shown> shown = playingFrame(now, view); shown && shown->time > lastTime + slack) {
            lastFull = shown->full;
            lastTime = shown->time;
            nextDue = shown->time + interval;
            post(owner, {std::move(shown->view), lastFull, lastTime, gen, std::nullopt, false, {}});
        } else {
            nextDue = now + interval / 4;
        }
        lock.lock();
    }
}

MoviePlayer::MoviePlayer(QObject *parent) : MoviePlayer(nullptr, parent) {}

MoviePlayer::MoviePlayer(AudioOutputBackend *audio, QObject *parent)
    : QObject(parent), m_audio(audio), m_clock(std::make_unique<PlaybackClock>())
{
}

MoviePlayer::~MoviePlayer()
{
    if (!m_worker)
        return;
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->stop = true;
    }
    m_worker->wake.notify_all();
    m_worker->thread.join();
}

Result<std::shared_ptr<MoviePlayer::Readers>> MoviePlayer::load(const QString &path)
{
    auto readers = std::make_shared<Readers>();
    auto frames = MovieFrameReader::open(path);
    // The sound is read only once the picture is accepted, or when the movie has none: a picture refused
    // (too large, damaged) refuses the movie before its other tracks cost anything.
    if (!frames && frames.error().kind != Error::Kind::notFound)
        return frames.error();
    if (frames) {
        // A movie is open once its first frame decodes: a header can promise samples the file does not hold.
        if (Result<MovieFrameReader::Frame> first = (*frames)->frame(0); !first)
            return Error::translated(Error::Kind::unreadable, "quillo::MoviePlayer",
                                     "The movie holds no picture that can be shown; the file may be cut "
                                     "short or damaged.");
        readers->frames = std::move(*frames);
    }
    // A movie without sound, or one whose sound cannot be decoded, plays its picture on the monotonic
    // clock.
    if (auto sound = MovieAudioReader::open(path))
        readers->sound = std::move(*sound);
    else if (!readers->frames)
        return frames.error();
    return readers;
}

Result<void> MoviePlayer::open(const QString &path)
{
    if (m_worker)
        return Error::translated(Error::Kind::invalid, "quillo::MoviePlayer",
                                 "The player already has a movie.");
    return adopt(load(path));
}

QFuture<Result<void>> MoviePlayer::openInBackground(const QString &path)
{
    if (m_worker)
        return QtFuture::makeReadyFuture(Result<void>(Error::translated(
            Error::Kind::invalid, "quillo::MoviePlayer", "The player already has a movie.")));
    return runOnWorker([path] { return load(path); })
        .then(this, [this](const Result<std::shared_ptr<Readers>> &loaded) { return adopt(loaded); });
}

Result<void> MoviePlayer::adopt(const Result<std::shared_ptr<Readers>> &loaded)
{
    if (!loaded)
        return loaded.error();
    Readers &readers = **loaded;
    m_worker = std::make_unique<Worker>();
    if (readers.frames) {
        m_worker->reader = std::move(readers.frames);
        m_duration = std::max(0.0, m_worker->reader->duration());
        m_frameRate = m_worker->reader->frameRate();
        m_frameSize = m_worker->reader->frameSize();
    } else {
        m_duration = readers.sound->duration();
    }
    m_worker->duration = m_duration;
    m_worker->viewSize = m_viewSize;
    m_worker->clock = m_clock.get();
    m_playbackEnd = m_duration;
    m_worker->end = m_duration;
    if (m_frameRate > 0)
        m_worker->interval = 1.0 / m_frameRate;
    m_worker->thread = std::thread([worker = m_worker.get(), this] { worker->run(this); });
    if (m_audio) {
        if (readers.sound)
            m_sound = std::make_unique<MovieSoundPlayer>(std::move(readers.sound), *m_audio, *m_clock);
        applyGain();
    }
    seek(0);
    return {};
}

bool MoviePlayer::hasSound() const
{
    return m_sound && m_sound->available();
}

void MoviePlayer::setPlaybackEnd(double seconds)
{
    if (!m_worker)
        return;
    const double end = std::clamp(seconds, 0.0, m_duration);
    if (end == m_playbackEnd)
        return;
    m_playbackEnd = end;
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->end = end;
    }
    m_worker->wake.notify_all();
    if (m_sound)
        m_sound->setEnd(end);
}

void MoviePlayer::setVolume(double volume)
{
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume == m_volume)
        return;
    m_volume = volume;
    applyGain();
    emit volumeChanged(volume);
}

void MoviePlayer::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    applyGain();
    emit mutedChanged(muted);
}

void MoviePlayer::applyGain()
{
    // Loudness is heard on a log scale: the square keeps the lower half of the slider useful.
    if (m_sound)
        m_sound->setGain(m_muted ? 0.0f : float(m_volume * m_volume));
}

void MoviePlayer::startClock()
{
    const quint64 run = m_clock->start(m_pausedAt, hasSound());
    if (hasSound())
        m_sound->play(m_pausedAt, m_playbackEnd, run);
}

bool MoviePlayer::isOpen() const
{
    return m_worker != nullptr;
}

double MoviePlayer::position() const
{
    if (!m_playing)
        return m_pausedAt;
    return std::min(m_playbackEnd, m_clock->now());
}

void MoviePlayer::play()
{
    if (!m_worker || m_playing)
        return;
    m_playing = true;
    m_pausedAt = std::min(m_pausedAt, m_duration);
    startClock();
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->playing = true;
    }
    m_worker->wake.notify_all();
    emit playingChanged(true);
}

void MoviePlayer::pause()
{
    if (!m_worker || !m_playing)
        return;
    m_pausedAt = position();
    m_playing = false;
    if (m_sound)
        m_sound->stop();
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->playing = false;
    }
    m_worker->wake.notify_all();
    emit playingChanged(false);
}

void MoviePlayer::seek(double seconds)
{
    if (!m_worker)
        return;
    const double target = std::clamp(seconds, 0.0, m_duration);
    m_pausedAt = target;
    ++m_seekGeneration;
    // Sound and picture start again together from the new time.
    if (m_playing)
        startClock();
    {
        std::lock_guard lock(m_worker->mutex);
        // A seek still waiting is replaced: scrubbing decodes only the newest.
        m_worker->seek = target;
        m_worker->generation = m_seekGeneration;
    }
    m_worker->wake.notify_all();
}

void MoviePlayer::releasePictures()
{
    if (!m_worker || m_playing)
        return;
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->release = true;
    }
    m_worker->wake.notify_all();
}

void MoviePlayer::restoreFrame()
{
    if (!m_worker || m_playing || !m_frameReleased || seeksPending() > 0)
        return;
    ++m_seekGeneration;
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->seek = m_currentFrameTime;
        m_worker->generation = m_seekGeneration;
    }
    m_worker->wake.notify_all();
}

void MoviePlayer::restoreView()
{
    const QSize full = m_frameSize;
    const QSize fit = full.isEmpty() || m_viewSize.isEmpty()
                          ? full
                          : full.scaled(m_viewSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (m_frameReleased && m_viewFrame.size() != fit)
        restoreFrame();
}

void MoviePlayer::setViewSize(QSize pixels)
{
    // A view sized before the movie is open gets its frames at that size once it is.
    m_viewSize = pixels;
    if (!m_worker)
        return;
    {
        std::lock_guard lock(m_worker->mutex);
        if (m_worker->viewSize == pixels)
            return;
        m_worker->viewSize = pixels;
        m_worker->rescale = true;
    }
    m_worker->wake.notify_all();
}

bool MoviePlayer::holdsFrameFor(double seconds) const
{
    // A full-size picture let go still leaves its frame shown.
    if (m_currentFrame.isNull() && !m_frameReleased)
        return false;
    const double interval = m_frameRate > 0 ? 1.0 / m_frameRate : 1.0 / 30;
    const bool last = m_currentFrameTime + interval >= m_duration - slack;
    return m_currentFrameTime <= seconds + slack && (last || seconds < m_currentFrameTime + interval - slack);
}

void MoviePlayer::notePictureEnd(double seconds)
{
    if (m_pictureEnd)
        return;
    m_pictureEnd = seconds;
    emit pictureEnds(seconds);
}

void MoviePlayer::deliver(const Delivery &delivery)
{
    // A frame decoded for an older seek arrives after the user moved on.
    if (delivery.generation != m_seekGeneration)
        return;
    if (delivery.ended) {
        if (!m_playing)
            return;
        m_playing = false;
        m_pausedAt = delivery.pastPicture ? delivery.time : m_playbackEnd;
        if (m_sound)
            m_sound->stop();
        emit playingChanged(false);
        if (delivery.pastPicture)
            notePictureEnd(delivery.time);
        emit finished();
        return;
    }
    if (delivery.released) {
        // The frame stays shown through the view's picture.
        if (!m_playing && !m_currentFrame.isNull()) {
            m_currentFrame = QImage();
            m_frameReleased = true;
        }
        return;
    }
    if (!delivery.failure.isEmpty()) {
        m_shownGeneration = delivery.generation;
        emit readFailed(delivery.failure);
        return;
    }
    m_viewFrame = delivery.view;
    m_currentFrame = delivery.full;
    m_frameReleased = false;
    m_currentFrameTime = delivery.time;
    if (delivery.pastPicture) {
        // The clock stands where the picture does.
        if (!m_playing)
            m_pausedAt = delivery.time;
        notePictureEnd(delivery.time);
    }
    if (delivery.sought)
        m_shownGeneration = delivery.generation;
    emit frameChanged();
    if (delivery.sought)
        emit seekFinished(*delivery.sought);
}

} // namespace quillo
