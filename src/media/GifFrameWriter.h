// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "media/GifQuantizer.h"

#include <QSize>
#include <QString>

#include <memory>

namespace quillo {

// Writes an animated GIF with giflib: a looping animation, each frame a rectangle with its own palette
// drawn over the frames before it (nothing is cleared between frames; a frame's transparent pixels let
// them show through).
class GifFrameWriter
{
public:
    static Result<std::unique_ptr<GifFrameWriter>> create(const QString &path, QSize size);
    ~GifFrameWriter();
    GifFrameWriter(const GifFrameWriter &) = delete;
    GifFrameWriter &operator=(const GifFrameWriter &) = delete;

    Result<void> add(const GifFramePixels &frame);
    // Writes the trailer and closes the file.
    Result<void> close();
    int frameCount() const { return m_frames; }

private:
    struct State;
    explicit GifFrameWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
    int m_frames = 0;
};

} // namespace quillo
