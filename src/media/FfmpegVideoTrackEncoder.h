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
    // The encoder for settings' picture and container, opened before the file exists; attach() gives it
    // its track.
    static Result<std::unique_ptr<FfmpegVideoTrackEncoder>> open(const MovieSettings &settings);
    // Adds the track to muxer, which has not started yet; once.
    void attach(FfmpegMovieMuxer &muxer);
    // Runs the encoder through its first pictures before a movie's first frame, so that its frame threads
    // and picture memory are in place by then: they cost tens of milliseconds a frame at first. The warm-up
    // pictures come before the movie's time and their packets never reach the file. Before attach().
    Result<void> warmUp();
    // Whether the encoder was opened for the same picture as settings describe.
    bool suits(const MovieSettings &settings) const;
    ~FfmpegVideoTrackEncoder() override;

    Result<void> encode(QImage frame, HostTime movieTime, bool keyframe) override;
    std::shared_ptr<AVFrame> convert(const QImage &frame) const override;
    std::shared_ptr<AVFrame> newPicture() const override;
    Result<void> encodePicture(const std::shared_ptr<AVFrame> &picture, HostTime movieTime,
                               bool keyframe) override;
    Result<void> encodeAgain(HostTime movieTime, bool keyframe) override;
    QImage lastPicture() const override;
    bool takesDecoded(const AVFrame &frame) const override;
    std::shared_ptr<AVFrame> drawable(std::shared_ptr<const AVFrame> decoded) const override;
    Result<bool> encodeDecoded(const AVFrame *frame, HostTime movieTime, bool keyframe,
                               const std::function<bool(AVFrame *)> &edit = {}) override;
    Result<void> finish(HostTime end) override;

private:
    FfmpegVideoTrackEncoder(AVCodecContext *codec, const MovieSettings &settings);
    Result<void> submit(std::int64_t pts, bool keyframe);
    Result<void> submit(AVFrame *picture, std::int64_t pts, bool keyframe);
    Result<void> drain();
    Result<void> release(AVPacket *next);
    std::int64_t ticks(HostTime time) const;

    FfmpegMovieMuxer *m_muxer = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVStream *m_stream = nullptr;
    MovieSettings m_settings;
    AVFrame *m_frame = nullptr;
    AVFrame *m_lent = nullptr;          // a decoded frame encoded as it is, referenced only while it is sent
    AVBufferPool *m_pictures = nullptr; // convert()'s memory, one buffer a picture
    QSize m_size;
    AVPacket *m_held = nullptr; // the last packet, written once its duration is known
    int m_fps = 60;
    std::optional<std::int64_t> m_lastPts;
    bool m_hasPicture = false;
};

} // namespace quillo
