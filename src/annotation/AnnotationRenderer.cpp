// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/AnnotationRenderer.h"

#include "annotation/AnnotationGeometry.h"
#include "imaging/ImageOps.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace quillo {

namespace {

bool drawnInOrder(Tool tool)
{
    return !isRedaction(tool) && tool != Tool::highlighter && tool != Tool::spotlight;
}

QList<Annotation> paintList(const RenderContext &context, const std::optional<QUuid> &excluding)
{
    QList<Annotation> list;
    if (context.state) {
        for (const Annotation &a : context.state->annotations) {
            if (!excluding || a.id != *excluding)
                list.append(a);
        }
    }
    if (context.draft && std::none_of(list.cbegin(), list.cend(),
                                      [&](const Annotation &a) { return a.id == context.draft->id; }))
        list.append(*context.draft);
    return list;
}

quint64 nextState(quint64 state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

} // namespace

void AnnotationRenderer::renderAll(RenderContext &context, const std::optional<QUuid> &excluding)
{
    const QList<Annotation> list = paintList(context, excluding);
    QPainter &painter = *context.painter;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const Annotation &a : list) {
        if (isRedaction(a.tool))
            draw(a, context);
    }
    for (const Annotation &a : list) {
        if (a.tool == Tool::highlighter)
            draw(a, context);
    }
    const auto spotlight = std::find_if(list.crbegin(), list.crend(),
                                        [](const Annotation &a) { return a.tool == Tool::spotlight; });
    if (spotlight != list.crend())
        draw(*spotlight, context);
    for (const Annotation &a : list) {
        if (drawnInOrder(a.tool))
            draw(a, context);
    }
    painter.restore();
}

void AnnotationRenderer::draw(const Annotation &annotation, RenderContext &context)
{
    QPainter &painter = *context.painter;
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    AnnotationGeometry::toolRow(annotation.tool).draw(annotation, context);
    painter.restore();
}

std::optional<QImage> AnnotationRenderer::pixelate(const QImage &image, int block, quint64 seed, int noise)
{
    const std::optional<ImageOps::Bitmap> bitmap = ImageOps::bitmap(image);
    if (!bitmap)
        return std::nullopt;
    const int width = bitmap->width;
    const int height = bitmap->height;
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return std::nullopt;
    const int b = std::max(block, 2);
    const quint64 m = 2 * quint64(std::max(noise, 0)) + 1;
    quint64 state = seed != 0 ? seed : zeroSeedState;
    const auto *rgba = reinterpret_cast<const uchar *>(bitmap->data.constData());
    const int columns = (width + b - 1) / b;
    std::vector<quint64> sums(size_t(columns) * 3);

    for (int y0 = 0; y0 < height; y0 += b) {
        const int y1 = std::min(y0 + b, height);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const uchar *row = rgba + qsizetype(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                quint64 *cell = &sums[size_t(x / b) * 3];
                cell[0] += row[4 * x];
                cell[1] += row[4 * x + 1];
                cell[2] += row[4 * x + 2];
            }
        }
        std::vector<QRgb> colours(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const quint64 count = quint64(std::min(b, width - c * b)) * quint64(y1 - y0);
            state = nextState(state);
            const int shift = int(state % m) - std::max(noise, 0);
            const auto channel = [&](int i) {
                return std::clamp(int(sums[size_t(c) * 3 + i] / count) + shift, 0, 255);
            };
            colours[size_t(c)] = qRgb(channel(0), channel(1), channel(2));
        }
        for (int y = y0; y < y1; ++y) {
            auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = colours[size_t(x / b)];
        }
    }
    return result;
}

void AnnotationRenderer::drawSecureGrid(QPainter &painter, const QRectF &rect)
{
    QPainterPath grid;
    for (double x = rect.left(); x <= rect.right(); x += 16) {
        grid.moveTo(x, rect.top());
        grid.lineTo(x, rect.bottom());
    }
    for (double y = rect.top(); y <= rect.bottom(); y += 16) {
        grid.moveTo(rect.left(), y);
        grid.lineTo(rect.right(), y);
    }
    painter.strokePath(grid, QPen(QColor(0, 0, 0, 26), 1));
}

} // namespace quillo
