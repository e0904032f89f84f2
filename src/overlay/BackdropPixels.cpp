// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/BackdropPixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRgba64>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillo {

namespace {

// Below this a second thread costs more than it saves (a pointer move's repaint stays on one).
constexpr qsizetype parallelMinimumPixels = qsizetype(1) << 20;

// Its own threads, kept: a shared pool may be busy with long work, and a fresh thread costs more than a
// display's worth of rows.
QThreadPool &helpers()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 3));
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

// rows(top, count) over [top, top + height), split across the helpers when there are pixels enough.
template <typename Rows> void overRows(int top, int height, qsizetype pixels, const Rows &rows)
{
    const int parts = pixels >= parallelMinimumPixels ? std::min(helpers().maxThreadCount() + 1, height) : 1;
    const int step = (height + parts - 1) / std::max(parts, 1);
    QSemaphore finished;
    int started = 0;
    for (int y = top + step; y < top + height; y += step) {
        const int count = std::min(step, top + height - y);
        helpers().start([&rows, &finished, y, count] {
            rows(y, count);
            finished.release();
        });
        ++started;
    }
    rows(top, std::min(step, height));
    finished.acquire(started);
}

// QPainter's x * a / 255 on each byte, with its rounding.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// color over each pixel of from, written to to (the two may be the same).
void blendLine(quint32 *to, const quint32 *from, int count, quint32 color)
{
    const quint32 rest = 255 - qAlpha(color);
    int i = 0;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i alpha = _mm_set1_epi16(short(rest));
    const __m128i add = _mm_set1_epi32(int(color));
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(pixels, 8), alpha);
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(pixels, mask), alpha);
        ag = _mm_andnot_si128(mask, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_add_epi8(add, _mm_or_si128(ag, rb)));
    }
#endif
    for (; i < count; ++i)
        to[i] = color + byteMul(from[i], rest);
}

QImage *drawnImage(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.opacity() < 1)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

std::optional<QRect> wholePixels(const QRectF &rect)
{
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (!whole(rect.left()) || !whole(rect.top()) || !whole(rect.right()) || !whole(rect.bottom()))
        return std::nullopt;
    return rect.toRect();
}

// rect's device pixels in image, when it maps onto whole ones inside it.
std::optional<QRect> pixelsInside(const QPainter &painter, const QImage &image, const QRectF &rect)
{
    const auto pixels = BackdropPixels::devicePixels(painter, rect);
    if (!pixels || !image.rect().contains(*pixels))
        return std::nullopt;
    return pixels;
}

} // namespace

std::optional<QRect> BackdropPixels::devicePixels(const QPainter &painter, const QRectF &rect)
{
    const QTransform &transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0)
        return std::nullopt;
    return wholePixels(transform.mapRect(rect));
}

QRgb BackdropPixels::premultiplied(const QColor &color)
{
    return color.rgba64().premultiplied().toArgb32();
}

bool BackdropPixels::copyDimmed(QPainter &painter, const QRect &rect, const QImage &still, const QColor &dim)
{
    if (still.format() != QImage::Format_RGB32 || rect.isEmpty())
        return false;
    QImage *target = drawnImage(painter);
    const auto to = target ? pixelsInside(painter, *target, rect) : std::nullopt;
    const double s = still.devicePixelRatio();
    const auto from = wholePixels(QRectF(rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s));
    if (!to || !from || from->size() != to->size() || !still.rect().contains(*from))
        return false;
    copyDimmed(*target, *to, still, from->topLeft(), premultiplied(dim));
    return true;
}

bool BackdropPixels::fill(QPainter &painter, const QRectF &rect, const QColor &color)
{
    QImage *target = drawnImage(painter);
    const auto to = target ? pixelsInside(painter, *target, rect) : std::nullopt;
    if (!to)
        return false;
    fill(*target, *to, premultiplied(color));
    return true;
}

void BackdropPixels::copyDimmed(QImage &target, const QRect &to, const QImage &source, QPoint from, QRgb dim)
{
    // The buffers are taken once here: scanLine() on each thread would check for sharing on each.
    uchar *targetBits = target.bits();
    const uchar *sourceBits = source.constBits();
    const qsizetype pixels = qsizetype(to.width()) * to.height();
    overRows(to.top(), to.height(), pixels, [&](int top, int count) {
        for (int y = top; y < top + count; ++y) {
            const uchar *in = sourceBits + (from.y() + y - to.top()) * source.bytesPerLine();
            uchar *out = targetBits + y * target.bytesPerLine();
            blendLine(reinterpret_cast<quint32 *>(out) + to.left(),
                      reinterpret_cast<const quint32 *>(in) + from.x(), to.width(), dim);
        }
    });
}

void BackdropPixels::fill(QImage &target, const QRect &to, QRgb color)
{
    if (qAlpha(color) == 0 || to.isEmpty())
        return;
    uchar *bits = target.bits();
    const qsizetype pixels = qsizetype(to.width()) * to.height();
    overRows(to.top(), to.height(), pixels, [&](int top, int count) {
        for (int y = top; y < top + count; ++y) {
            auto *line = reinterpret_cast<quint32 *>(bits + y * target.bytesPerLine()) + to.left();
            if (qAlpha(color) == 255)
                std::fill(line, line + to.width(), quint32(color));
            else
                blendLine(line, line, to.width(), color);
        }
    });
}

} // namespace quillo
