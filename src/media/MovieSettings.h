// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <cstdint>

namespace quillo {

// What one recording's movie holds: container, video codec and size, the capture rate and which audio
// tracks follow the video track (system audio first, then the microphone, never mixed).
struct MovieSettings
{
    enum class Container { mp4, mov };
    enum class Codec { h264, hevc };

    Container container = Container::mp4;
    Codec codec = Codec::h264;
    QSize size;
    int fps = 60;
    bool systemAudio = false;
    bool microphone = false;
    // The x264/x265 speed preset and constant quality (CRF), chosen by measurement on screen content
    // (bench/NOTES.md, "Movies"): ultrafast, with the encoder's options for screen content, keeps 1080p60
    // and 4K30 real-time on two cores, and CRF 28 stays within 0.005 SSIM of a veryfast CRF 23 encode
    // (up to 1080p60 the encoder builds it on superfast, for the keyframes' sake).
    // Edited copies ask for a finer quality of their own. The encoder caps either at videoBitRate().
    QString preset = QStringLiteral("ultrafast");
    int crf = 28;
    // Pictures the encoder holds beside the one it encodes: -1 leaves the preset's lookahead, 0 looks at
    // none ahead. With fewPictures x264 runs two frame threads and searches motion to whole pixels (no
    // half-pixel planes beside each reference picture) without weighted prediction (no weighted copies of
    // it); x265 runs one frame thread with its rows in parallel. At 4K every picture held costs tens of
    // megabytes.
    int lookahead = -1;
    bool fewPictures = false;
    // The movie a GIF is made from: its blocks and ringing would become colours of the GIF's palettes.
    static constexpr int gifSourceCrf = 18;

    // Average video bit rate, the cap of the constant quality: width x height x 6, at least 6,000,000.
    std::int64_t videoBitRate() const;
    // 4:2:0 video needs even sides; odd ones lose their last row or column.
    QSize encodedSize() const;
    // The composition timer's interval in seconds (fps below 1 counts as 1).
    double frameInterval() const;

    static constexpr int audioSampleRate = 48000;
    static constexpr int systemAudioChannels = 2;
    static constexpr int systemAudioBitRate = 192000;
    static constexpr int microphoneChannels = 1;
    static constexpr int microphoneBitRate = 128000;
};

} // namespace quillo
