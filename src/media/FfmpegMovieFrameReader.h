// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MovieFrameReader.h"

namespace quillo {

// The MovieFrameReader of the movie module, on FFmpeg's demuxers and decoders.
class FfmpegMovieFrameReader final : public MovieFrameReader
{
public:
    static Result<std::unique_ptr<FfmpegMovieFrameReader>> open(const QString &path);
    ~FfmpegMovieFrameReader() override;

    double duration() const override;
    QSize naturalSize() const override;
    int rotation() const override;
    void setMaximumWidth(int width) override;
    void setImageFormat(QImage::Format format) override;
    QSize frameSize() const override;
    double frameRate() const override;
    QString codecName() const override;
    Result<void> setDecodingThreads(int threads) override;
    Result<void> releasePictures() override;
    Result<Frame> frame(double seconds, Match match = Match::exact) override;
    Result<const AVFrame *> decodedFrame(double seconds) override;
    Result<std::shared_ptr<const AVFrame>> sharedDecodedFrame(double seconds) override;
    double decodedTime() const override;
    std::optional<double> pictureEnd() const override;

private:
    struct State;
    Result<void> moveTo(double seconds, Match match);
    explicit FfmpegMovieFrameReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
