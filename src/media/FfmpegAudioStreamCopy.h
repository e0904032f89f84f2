// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/AudioStreamCopy.h"

namespace quillo {

class FfmpegMovieMuxer;

// The AudioStreamCopy of the movie module.
class FfmpegAudioStreamCopy final : public AudioStreamCopy
{
public:
    static Result<std::unique_ptr<FfmpegAudioStreamCopy>>
    create(const QString &source, FfmpegMovieMuxer &muxer, double start, double duration);
    ~FfmpegAudioStreamCopy() override;

    int trackCount() const override;
    Result<void> copyUntil(double seconds) override;
    Result<void> finish() override;

private:
    struct State;
    explicit FfmpegAudioStreamCopy(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
