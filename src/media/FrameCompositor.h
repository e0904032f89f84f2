// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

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
    // Called on the writer's thread before its first render, so buffers are made and touched before frames
    // have to flow at full pace.
    virtual void prepare(QSize /*outputSize*/) {}
};

} // namespace quillo
