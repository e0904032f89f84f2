// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MovieAudioReader.h"

namespace quillo {

// The MovieAudioReader of the movie module, on FFmpeg's decoders and resampler.
class FfmpegMovieAudioReader final : public MovieAudioReader
{
public:
    static Result<std::unique_ptr<FfmpegMovieAudioReader>> open(const QString &path);
    ~FfmpegMovieAudioReader() override;

    int sampleRate() const override;
    int channels() const override;
    double duration() const override;
    void seek(double seconds) override;
    bool read(Run &run) override;

private:
    struct State;
    explicit FfmpegMovieAudioReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
