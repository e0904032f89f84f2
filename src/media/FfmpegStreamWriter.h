// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/StreamWriter.h"

#include <memory>

namespace quillo {

// The StreamWriter of the movie module, on FFmpeg: x264 or x265 for the picture, AAC for the sound, a
// fragmented MP4 or QuickTime file.
class FfmpegStreamWriter final : public StreamWriter
{
public:
    static std::unique_ptr<FfmpegStreamWriter> prepare(const MovieSettings &settings);
    ~FfmpegStreamWriter() override;

    Result<void> start(const QString &path, const MovieSettings &settings) override;
    bool isReadyForFrame() const override;
    bool appendFrame(VideoSample frame) override;
    void appendAudio(AudioSample samples) override;
    void setCompositor(std::shared_ptr<FrameCompositor> compositor) override;
    void pause(HostTime time) override;
    void resume(HostTime time) override;
    QFuture<Result<RecordedMovie>> finish(std::optional<HostTime> stop) override;
    void cancel() override;
    quint64 droppedFrames() const override;
    QString path() const override;
    std::optional<Error> failure() const override;

private:
    struct State;
    explicit FfmpegStreamWriter(std::unique_ptr<State> state);
    bool handOverLatest(VideoSample frame);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
