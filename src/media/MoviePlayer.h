// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace quillo {

class AudioOutputBackend;
class MovieSoundPlayer;
class PlaybackClock;

// Plays a movie for a view: a decode thread reads its frames (the frame reader's exact seeks: the keyframe
// before, then decoding forward) and hands each, scaled for the view, to the main thread, where painting is
// one blit. Seeks land on the exact frame; while the user scrubs only the newest seek waiting is decoded, and
// a frame of an older seek that arrives late is dropped. A sound track plays through the sound output and
// sets the time, so picture and sound stay together; without a track, an output or a sound server, time
// runs on the monotonic clock. A movie with a sound track but no picture plays its sound. The full-size
// picture of the frame shown is kept for previews drawn over it. Main thread only.
class MoviePlayer : public QObject
{
    Q_OBJECT

public:
    explicit MoviePlayer(QObject *parent = nullptr);
    // Plays the sound through audio; null: silent.
    MoviePlayer(AudioOutputBackend *audio, QObject *parent);
    ~MoviePlayer() override;

    // Reads the movie's header and shows its first frame once decoded; answers why the movie cannot play.
    // Reading the header can take long on a damaged or hostile file: windows use openInBackground.
    Result<void> open(const QString &path);
    // The same, the file read on a worker thread; the answer comes on the main thread.
    QFuture<Result<void>> openInBackground(const QString &path);
    bool isOpen() const;
    // Whether the movie has a picture (false for a sound track alone).
    bool hasPicture() const { return !m_frameSize.isEmpty(); }

    double duration() const { return m_duration; }
    // The picture's size as shown (rotation applied).
    QSize frameSize() const { return m_frameSize; }
    double frameRate() const { return m_frameRate; }

    bool isPlaying() const { return m_playing; }
    // Seconds of movie time: the clock while playing, else where the last seek or pause left it.
    double position() const;
    void play();
    void pause();
    // Exact; the playhead moves at once, the frame follows when decoded.
    void seek(double seconds);

    // Where playing stops: the kept range's end, else the movie's end.
    double playbackEnd() const { return m_playbackEnd; }
    void setPlaybackEnd(double seconds);

    // Whether the movie has a sound track that can be heard (false once the sound server is found missing).
    bool hasSound() const;
    double volume() const { return m_volume; }
    // 0 to 1.
    void setVolume(double volume);
    bool isMuted() const { return m_muted; }
    void setMuted(bool muted);

    // While paused: the decoder lets its pictures go, and so does the full-size picture of the frame shown
    // (for a 4K movie well over 100 MB together), until the next frame is asked for, which is then decoded
    // afresh. The view's picture stays, so the stage looks the same; restoreFrame brings the full-size one
    // back. For work that needs the memory meanwhile, such as an export.
    void releasePictures();
    // Decodes the full-size picture of the frame shown again after releasePictures (the same frame, the
    // playhead stays); nothing while playing or when the picture is held or on its way.
    void restoreFrame();
    // After releasePictures: a view resized meanwhile (it stretches the picture it has) gets its picture at
    // its size, decoded afresh; a view whose picture fits costs nothing.
    void restoreView();

    // Frames are scaled (proportions kept) to fit this many pixels; an empty size keeps them full size. May
    // be set before the movie is open.
    void setViewSize(QSize pixels);
    // The frame shown, scaled for the view.
    const QImage &viewFrame() const { return m_viewFrame; }
    // The full-size picture of the frame shown (null once released) and the time it starts at.
    const QImage &currentFrame() const { return m_currentFrame; }
    double currentFrameTime() const { return m_currentFrameTime; }
    // Whether the kept frame is the one shown at seconds (the last starting at or before it).
    bool holdsFrameFor(double seconds) const;
    // Where the picture of a file cut short ends (its last frame's time), once a seek went past it.
    std::optional<double> pictureEnd() const { return m_pictureEnd; }
    // The seeks whose frame has not arrived yet (0 once the view shows the last one asked for).
    quint64 seeksPending() const { return m_seekGeneration - m_shownGeneration; }

signals:
    void frameChanged();
    void playingChanged(bool playing);
    // A seek's exact frame is shown.
    void seekFinished(double seconds);
    void finished();
    void volumeChanged(double volume);
    void mutedChanged(bool muted);
    // A seek's frame could not be read (a file cut short, damaged data); the frame shown stays.
    void readFailed(const QString &message);
    // A seek or playing went past the last frame a file cut short holds: that frame is shown and the
    // playhead moved to its time (playing stops there). Once a movie.
    void pictureEnds(double seconds);

private:
    struct Worker;
    struct Delivery;
    struct Readers;
    static Result<std::shared_ptr<Readers>> load(const QString &path);
    Result<void> adopt(const Result<std::shared_ptr<Readers>> &loaded);
    void deliver(const Delivery &delivery);
    void notePictureEnd(double seconds);
    void startClock();
    void applyGain();

    AudioOutputBackend *m_audio = nullptr;
    std::unique_ptr<PlaybackClock> m_clock;
    std::unique_ptr<Worker> m_worker;
    // Last: its thread stops before the clock it reports to goes.
    std::unique_ptr<MovieSoundPlayer> m_sound;
    double m_playbackEnd = 0;
    double m_volume = 1;
    bool m_muted = false;
    double m_duration = 0;
    double m_frameRate = 0;
    QSize m_frameSize;
    bool m_playing = false;
    double m_pausedAt = 0;
    quint64 m_seekGeneration = 0;
    quint64 m_shownGeneration = 0;
    QImage m_viewFrame;
    QImage m_currentFrame;
    double m_currentFrameTime = -1;
    bool m_frameReleased = false; // the frame is shown, its full-size picture let go
    QSize m_viewSize;
    std::optional<double> m_pictureEnd;
};

} // namespace quillo
