// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/I420Overlay.h"
#include "video/VideoEffects.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <optional>
#include <vector>

struct AVFrame;

namespace quillo {

// An export's overlays, each turned into the frame's planes as soon as the export starts, before the codecs
// take their memory. The source pictures are then kept packed (a whole-frame dimming layer at 4K is 33 MB
// as pixels, a few KB packed) and unpacked only if a frame has to be drawn in colour instead. Each overlay's
// planes go once the export's time is past its end. Times only move forward.
class PreparedOverlays
{
public:
    PreparedOverlays(QList<VideoEffects::Overlay> overlays, const QSize &frameSize);

    // Their spans and places; the pictures are null while packed.
    const QList<VideoEffects::Overlay> &spans() const { return m_overlays; }
    // Draws the overlays shown at time into the frame's planes.
    void drawOver(AVFrame *frame, double time);
    // The overlays with their pictures, for frames drawn in colour; unpacked once, kept from then on. Null
    // when a picture could not be unpacked (no memory for it).
    const QList<VideoEffects::Overlay> *withPictures();

private:
    struct Source
    {
        QByteArray packed;
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        qsizetype bytesPerLine = 0;
    };

    QList<VideoEffects::Overlay> m_overlays;
    std::vector<Source> m_sources;
    std::vector<std::optional<I420Overlay>> m_planes;
};

} // namespace quillo
