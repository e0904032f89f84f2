// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/PreparedOverlays.h"

#include "platform/FreedMemory.h"

#include <cstring>

namespace quillo {

namespace {

// The fastest level: the pictures are mostly transparent or one dimming colour.
constexpr int packingLevel = 1;

} // namespace

PreparedOverlays::PreparedOverlays(QList<VideoEffects::Overlay> overlays, const QSize &frameSize)
    : m_overlays(std::move(overlays))
{
    m_sources.reserve(std::size_t(m_overlays.size()));
    m_planes.reserve(std::size_t(m_overlays.size()));
    for (VideoEffects::Overlay &overlay : m_overlays) {
        m_planes.emplace_back(std::in_place, overlay.image, overlay.origin, frameSize);
        const QImage &image = overlay.image;
        Source source{qCompress(image.constBits(), image.sizeInBytes(), packingLevel), image.size(),
                      image.format(), image.bytesPerLine()};
        // Kept as it is when it could not be packed.
        if (!image.isNull() && !source.packed.isEmpty())
            overlay.image = QImage();
        m_sources.push_back(std::move(source));
    }
}

void PreparedOverlays::drawOver(AVFrame *frame, double time)
{
    bool released = false;
    for (qsizetype i = 0; i < m_overlays.size(); ++i) {
        std::optional<I420Overlay> &planes = m_planes[std::size_t(i)];
        if (time >= m_overlays[i].end) {
            released = released || planes;
            planes.reset();
        } else if (planes && VideoEffects::overlayIsActive(m_overlays[i], time)) {
            planes->drawOver(frame);
        }
    }
    // Their bytes lie among the codecs' pictures, where nothing else reuses them: given back, or they stay
    // resident to the end of the export.
    if (released)
        FreedMemory::returnToSystem();
}

const QList<VideoEffects::Overlay> *PreparedOverlays::withPictures()
{
    for (qsizetype i = 0; i < m_overlays.size(); ++i) {
        Source &source = m_sources[std::size_t(i)];
        if (source.packed.isNull())
            continue;
        if (!m_overlays[i].image.isNull() || source.size.isEmpty()) {
            source.packed = QByteArray();
            continue;
        }
        const QByteArray bytes = qUncompress(source.packed);
        QImage image(source.size, source.format);
        if (image.isNull() || image.bytesPerLine() != source.bytesPerLine ||
            bytes.size() != image.sizeInBytes())
            return nullptr;
        std::memcpy(image.bits(), bytes.constData(), std::size_t(bytes.size()));
        m_overlays[i].image = std::move(image);
        source.packed = QByteArray();
    }
    return &m_overlays;
}

} // namespace quillo
