// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/VideoTrackEncoder.h"

#include <cstdint>

struct AVBufferPool;
struct AVCodecContext;
struct AVPacket;
struct AVStream;

namespace quillo {

class FfmpegMovieMuxer;

// The VideoTrackEncoder of the movie module, on FFmpeg's x264 and x265 encoders.
class FfmpegVideoTrackEncoder final : public VideoTrackEncoder
{
public:
    static Result<std::unique_ptr<FfmpegVideoTrackEncoder>> create(FfmpegMovieMuxer &muxer,
                                                                   const MovieSettings &settings);
    ~FfmpegVideoTrackEncoder() override;

    Result<void> encode(QImage frame, HostTime movieTime, bool keyframe) override;
    std::shared_ptr<AVFrame> convert(const QImage &frame) const override;
    Result<void> encodePicture(const std::shared_ptr<AVFrame> &picture, HostTime movieTime,
                               bool keyframe) override;
    Result<void> encodeAgain(HostTime movieTime, bool keyframe) override;
    QImage lastPicture() const override;
    Result<bool> encodeDecoded(const AVFrame *frame, HostTime movieTime, bool keyframe,
                               const std::function<bool(AVFrame *)> &edit = {}) override;
    Result<void> finish(HostTime end) override;

private:
    FfmpegVideoTrackEncoder(FfmpegMovieMuxer &muxer, AVCodecContext *codec, AVStream *stream, int fps);
    Result<void> submit(std::int64_t pts, bool keyframe);
    Result<void> drain();
    Result<void> release(AVPacket *next);
    std::int64_t ticks(HostTime time) const;

    FfmpegMovieMuxer &m_muxer;
    AVCodecContext *m_codec = nullptr;
    AVStream *m_stream = nullptr;
    AVFrame *m_frame = nullptr;
    AVBufferPool *m_pictures = nullptr; // convert()'s memory, one buffer a picture
    QSize m_size;
    AVPacket *m_held = nullptr; // the last packet, written once its duration is known
    int m_fps = 60;
    std::optional<std::int64_t> m_lastPts;
    bool m_hasPicture = false;
};

} // namespace quillo
