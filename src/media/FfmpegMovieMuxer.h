// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MovieMuxer.h"

struct AVFormatContext;
struct AVPacket;

namespace quillo {

// The MovieMuxer of the movie module, on FFmpeg's MP4 and QuickTime muxers.
class FfmpegMovieMuxer final : public MovieMuxer
{
public:
    static Result<std::unique_ptr<FfmpegMovieMuxer>> create(const QString &path,
                                                            MovieSettings::Container container);
    ~FfmpegMovieMuxer() override;
    // Whether the container keeps the codecs' headers apart from the packets (an encoder is opened so).
    static bool wantsGlobalHeaders(MovieSettings::Container container);

    AVFormatContext *context() const { return m_context; }
    Result<void> start() override;
    // Interleaves and writes one packet (timestamps in its stream's time base); takes the packet's data.
    Result<void> write(AVPacket *packet);
    Result<void> finish() override;
    void abandon() override;

private:
    explicit FfmpegMovieMuxer(AVFormatContext *context) : m_context(context) {}
    void close();

    AVFormatContext *m_context = nullptr;
    bool m_started = false;
};

} // namespace quillo
