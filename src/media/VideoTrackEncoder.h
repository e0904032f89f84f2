// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "media/HostClock.h"
#include "media/MovieSettings.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

struct AVFrame;

namespace quillo {

class MovieMuxer;

// The movie's video track: BGRA frames converted to 4:2:0 by libyuv (BT.601, limited range, tagged so) and
// encoded by x264 or x265 without B-frames, so packets leave in presentation order and each one's duration is
// known once the next arrives.
// Made by the movie module (FfmpegVideoTrackEncoder), for a muxer of the module; the conversions below are
// the program's own.
class VideoTrackEncoder
{
public:
    static Result<std::unique_ptr<VideoTrackEncoder>> create(MovieMuxer &muxer,
                                                             const MovieSettings &settings);
    virtual ~VideoTrackEncoder() = default;
    VideoTrackEncoder(const VideoTrackEncoder &) = delete;
    VideoTrackEncoder &operator=(const VideoTrackEncoder &) = delete;

    // One frame shown from movieTime on; keyframe forces an IDR frame. The track lets go of frame once it
    // is converted, before the encoder works on it, so a frame lent from a capture pool goes back early.
    virtual Result<void> encode(QImage frame, HostTime movieTime, bool keyframe) = 0;
    // A frame converted to the track's 4:2:0 picture in memory of the track's own pool, on the calling
    // thread (any thread), so that the frame itself can go at once; null unless the frame is 32-bit BGRA
    // at least the track's size (encode() handles the rest).
    virtual std::shared_ptr<AVFrame> convert(const QImage &frame) const = 0;
    // A picture of the track's pool, its pixels not set yet, to fill with convertRows; null when the pool
    // has none.
    virtual std::shared_ptr<AVFrame> newPicture() const = 0;
    // A picture from convert() or newPicture(), encoded without another copy.
    virtual Result<void> encodePicture(const std::shared_ptr<AVFrame> &picture, HostTime movieTime,
                                       bool keyframe) = 0;
    // The last picture encoded again, shown from movieTime on (a still screen's keyframe), without the
    // frame it came from.
    virtual Result<void> encodeAgain(HostTime movieTime, bool keyframe) = 0;
    // The last picture encoded, back in BGRA (null before the first).
    virtual QImage lastPicture() const = 0;
    // Whether encodeDecoded() takes the frame: 8-bit 4:2:0 of the track's size in the colours the track is
    // tagged with (BT.601, limited range). Any thread.
    virtual bool takesDecoded(const AVFrame &frame) const = 0;
    // A decoded frame to draw on before encodeDecoded(): the frame itself when nothing else holds its
    // picture any more (the decoder and its reader have moved past it), else a copy in the track's pool;
    // null when there is no memory. Any thread; takesDecoded() first.
    virtual std::shared_ptr<AVFrame> drawable(std::shared_ptr<const AVFrame> decoded) const = 0;
    // A frame as a decoder gave it, encoded without converting it: false (nothing encoded) unless
    // takesDecoded(). Without edit the frame is encoded as it is, not copied, and not kept as the last
    // picture. edit, when given, changes the encoder's copy of the frame before it is encoded (a patch laid
    // over a part of it), so that the rest of the frame is never converted; an edit that answers false
    // leaves the frame unencoded (false).
    virtual Result<bool> encodeDecoded(const AVFrame *frame, HostTime movieTime, bool keyframe,
                                       const std::function<bool(AVFrame *)> &edit = {}) = 0;
    // Drains the encoder; the last frame lasts until end.
    virtual Result<void> finish(HostTime end) = 0;

    // Frames are converted in place here; the bench compares it with swscale.
    static void convertToI420(const QImage &bgra, AVFrame *frame);
    // Rows of a frame into the picture from firstRow (even) down, as convertToI420 converts them.
    static void convertRows(const QImage &bgra, int firstRow, AVFrame *frame);
    // A 4:2:0 picture in the track's colours back in BGRA.
    static QImage toImage(const AVFrame &picture);

protected:
    VideoTrackEncoder() = default;
};

} // namespace quillo
