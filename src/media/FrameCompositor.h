// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <functional>

namespace quillo {

// Draws the recording's overlays (zoom, webcam bubble, keys) over the latest screen image. The writer calls
// render on its own thread once per composition tick; an implementation guards what other threads feed it.
class FrameCompositor
{
public:
    virtual ~FrameCompositor() = default;
    // The frame to write at hostSeconds (the unpaused host clock), of outputSize; a null image writes
    // nothing.
    virtual QImage render(const QImage &screen, double hostSeconds, QSize outputSize) = 0;

    // A band of the frame's rows, from firstRow down; valid only during the call.
    using RowSink = std::function<void(int firstRow, const QImage &rows)>;
    // Bands start at even rows (4:2:0 pictures take rows in pairs).
    static constexpr int bandRows = 16;
    // The same frame as render, handed over in bands from the top while each is still in the cache, so
    // the whole frame is never written out; false: no frame. By default render's frame as one band.
    virtual bool renderRows(const QImage &screen, double hostSeconds, QSize outputSize, const RowSink &rows)
    {
        QImage frame = render(screen, hostSeconds, outputSize);
        if (frame.isNull())
            return false;
        if (frame.width() < outputSize.width() || frame.height() < outputSize.height())
            frame = frame.scaled(outputSize);
        rows(0, frame);
        return true;
    }
    // Called on the writer's thread before its first render, so buffers are made and touched before frames
    // have to flow at full pace.
    virtual void prepare(QSize /*outputSize*/) {}
};

} // namespace quillo
