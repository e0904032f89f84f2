// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quillo {

// A run of captured audio: interleaved float samples, the first stamped with its CLOCK_MONOTONIC time
// (derived from the sample count since the source started, so the times never drift against the audio).
struct AudioChunk
{
    std::chrono::nanoseconds hostTime{0};
    int sampleRate = 48000;
    int channels = 2;
    std::vector<float> interleaved;
};

// The sound of the system (what plays on the default output) or of the default microphone, delivered on
// the source's own thread.
class AudioSource : public QObject
{
    Q_OBJECT

public:
    enum class Kind { system, microphone };
    using Sink = std::function<void(AudioChunk)>;

    using QObject::QObject;
    ~AudioSource() override = default;

    // What start() answers when no sound server answers at all.
    static QString noServer() { return QStringLiteral("No sound server"); }

    // Starts capturing; the error text when there is no sound server (noServer()) or no such device.
    virtual QString start(Sink sink) = 0;
    // Once it returns the sink is never called again. Safe to call twice.
    virtual void stop() = 0;
    // Hands over what was heard up to hostTime (CLOCK_MONOTONIC), which the sound server may still hold,
    // then stops; waits at most bound for it. Blocks: never on the interface's thread.
    virtual void stopAfter(std::chrono::nanoseconds hostTime, std::chrono::milliseconds bound)
    {
        (void)hostTime;
        (void)bound;
        stop();
    }

signals:
    // The source ended by itself (the server went away); from any thread.
    void failed(const QString &message);
};

class AudioSourceBackend
{
public:
    virtual ~AudioSourceBackend() = default;
    virtual std::unique_ptr<AudioSource> open(AudioSource::Kind kind) = 0;
};

} // namespace quillo
