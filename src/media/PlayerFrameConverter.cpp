// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PlayerFrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

namespace quillo {

namespace {

// Pictures the main thread may still hold (shown, kept for previews, on their way), and spares.
constexpr std::size_t poolSize = 4;

const libyuv::YuvConstants *matrixOf(const AVFrame &frame)
{
    if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P)
        return nullptr;
    const bool full = frame.color_range == AVCOL_RANGE_JPEG || frame.format == AV_PIX_FMT_YUVJ420P;
    switch (frame.colorspace) {
    case AVCOL_SPC_UNSPECIFIED:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
    case AVCOL_SPC_BT709:
        return full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
    case AVCOL_SPC_BT2020_NCL:
        return full ? &libyuv::kYuvV2020Constants : &libyuv::kYuv2020Constants;
    default:
        return nullptr;
    }
}

} // namespace

QImage PlayerFrameConverter::take(std::vector<QImage> &pool, QSize size)
{
    // A picture only the pool holds is free to write: no other thread can take a new reference to it.
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (it->size() == size && it->isDetached()) {
            QImage image = std::move(*it);
            pool.erase(it);
            return image;
        }
    }
    return QImage(size, QImage::Format_RGB32);
}

void PlayerFrameConverter::releasePictures()
{
    m_fullPool.clear();
    m_viewPool.clear();
    std::vector<std::uint8_t>().swap(m_shrunk);
}

void PlayerFrameConverter::keep(std::vector<QImage> &pool, const QImage &image)
{
    pool.push_back(image);
    if (pool.size() > poolSize)
        pool.erase(pool.begin());
}

std::optional<PlayerFrameConverter::Pictures> PlayerFrameConverter::convert(const AVFrame &frame, QSize view)
{
    const libyuv::YuvConstants *matrix = matrixOf(frame);
    if (!matrix || frame.width < 1 || frame.height < 1)
        return std::nullopt;
    const QSize size(frame.width, frame.height);
    Pictures pictures;
    pictures.full = take(m_fullPool, size);
    if (pictures.full.isNull() ||
        libyuv::I420ToARGBMatrixFilter(frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1],
                                       frame.data[2], frame.linesize[2], pictures.full.bits(),
                                       int(pictures.full.bytesPerLine()), matrix, size.width(), size.height(),
                                       libyuv::kFilterBilinear) != 0)
        return std::nullopt;
    const QSize fit = view.isEmpty() ? size : size.scaled(view, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    keep(m_fullPool, pictures.full);
    if (fit == size) {
        pictures.view = pictures.full;
        return pictures;
    }
    const int chromaWidth = (fit.width() + 1) / 2;
    const std::size_t luma = std::size_t(fit.width()) * std::size_t(fit.height());
    const std::size_t chroma = std::size_t(chromaWidth) * std::size_t((fit.height() + 1) / 2);
    m_shrunk.resize(luma + 2 * chroma);
    std::uint8_t *y = m_shrunk.data();
    std::uint8_t *u = y + luma;
    std::uint8_t *v = u + chroma;
    pictures.view = take(m_viewPool, fit);
    if (pictures.view.isNull() ||
        libyuv::I420Scale(frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1], frame.data[2],
                          frame.linesize[2], size.width(), size.height(), y, fit.width(), u, chromaWidth, v,
                          chromaWidth, fit.width(), fit.height(), libyuv::kFilterBox) != 0 ||
        libyuv::I420ToARGBMatrixFilter(y, fit.width(), u, chromaWidth, v, chromaWidth, pictures.view.bits(),
                                       int(pictures.view.bytesPerLine()), matrix, fit.width(), fit.height(),
                                       libyuv::kFilterBilinear) != 0)
        return std::nullopt;
    keep(m_viewPool, pictures.view);
    return pictures;
}

} // namespace quillo
