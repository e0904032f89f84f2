// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MeshGradientView.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <optional>
#include <vector>

namespace quillo {

namespace {

// The raster the mesh is evaluated on before the smooth upscale: the mesh has no detail finer
// than a few percent of its size.
constexpr int rasterDivisor = 8;
constexpr int minRaster = 8;
constexpr int maxRaster = 96;

qreal cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Inverse bilinear mapping: the (u, v) at which the quad a-b-c-d (a top-left, b top-right,
// c bottom-right, d bottom-left) passes through p.
std::optional<QPointF> inverseBilinear(QPointF p, QPointF a, QPointF b, QPointF c, QPointF d)
{
    const QPointF e = b - a;
    const QPointF f = d - a;
    const QPointF g = a - b + c - d;
    const QPointF h = p - a;
    const qreal k2 = cross(g, f);
    const qreal k1 = cross(e, f) + cross(h, g);
    const qreal k0 = cross(h, e);
    const auto uFor = [&](qreal v) {
        const qreal denominator = e.x() + g.x() * v;
        return std::abs(denominator) > 1e-12 ? (h.x() - f.x() * v) / denominator : 0.0;
    };
    if (std::abs(k2) < 1e-9) {
        if (std::abs(k1) < 1e-12)
            return std::nullopt;
        const qreal v = -k0 / k1;
        return QPointF(uFor(v), v);
    }
    const qreal discriminant = k1 * k1 - 4 * k0 * k2;
    if (discriminant < 0)
        return std::nullopt;
    const qreal w = std::sqrt(discriminant);
    qreal v = (-k1 - w) / (2 * k2);
    qreal u = uFor(v);
    if (u < -1e-6 || u > 1 + 1e-6 || v < -1e-6 || v > 1 + 1e-6) {
        v = (-k1 + w) / (2 * k2);
        u = uFor(v);
    }
    return QPointF(u, v);
}

QColor mix(const QColor &x, qreal f, const QColor &y)
{
    return Theme::blend(x, f, y);
}

QColor bilinear(const QColor &a, const QColor &b, const QColor &c, const QColor &d, qreal u, qreal v)
{
    return mix(mix(a, u, b), v, mix(d, u, c));
}

// Bilinear upscale that maps the raster's first and last pixel centres onto the image's edges, so
// the corners keep their colours. Qt's smooth scaling is several times slower at 5K sizes.
void smoothUpscale(const QImage &raster, QImage &out)
{
    const int w = raster.width();
    const int h = raster.height();
    const int width = out.width();
    const int height = out.height();
    struct Tap
    {
        int first;
        int second;
        int weight; // of second, 0...256
    };
    const auto taps = [](int from, int to) {
        std::vector<Tap> result(static_cast<size_t>(to));
        for (int i = 0; i < to; ++i) {
            const double f = (i + 0.5) * (from - 1) / to;
            const int first = std::clamp(int(f), 0, from - 1);
            result[size_t(i)] = {first, std::min(first + 1, from - 1), int(std::lround((f - first) * 256))};
        }
        return result;
    };
    const std::vector<Tap> columns = taps(w, width);
    const std::vector<Tap> rows = taps(h, height);
    // One raster row blended vertically, per channel in 8.8 fixed point.
    std::vector<int> blended(size_t(w) * 3);
    for (int y = 0; y < height; ++y) {
        const Tap &row = rows[size_t(y)];
        const QRgb *top = reinterpret_cast<const QRgb *>(raster.constScanLine(row.first));
        const QRgb *bottom = reinterpret_cast<const QRgb *>(raster.constScanLine(row.second));
        for (int x = 0; x < w; ++x) {
            const int a = 256 - row.weight;
            const int b = row.weight;
            blended[size_t(x) * 3] = qRed(top[x]) * a + qRed(bottom[x]) * b;
            blended[size_t(x) * 3 + 1] = qGreen(top[x]) * a + qGreen(bottom[x]) * b;
            blended[size_t(x) * 3 + 2] = qBlue(top[x]) * a + qBlue(bottom[x]) * b;
        }
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Tap &column = columns[size_t(x)];
            const int a = 256 - column.weight;
            const int b = column.weight;
            const int *left = &blended[size_t(column.first) * 3];
            const int *right = &blended[size_t(column.second) * 3];
            const auto channel = [&](int i) { return (left[i] * a + right[i] * b + (1 << 15)) >> 16; };
            line[x] = qRgb(channel(0), channel(1), channel(2));
        }
    }
}

} // namespace

MeshGradientView::MeshGradientView(const QList<quint32> &stops, bool noise, QWidget *parent)
    : QWidget(parent), m_stops(stops), m_noise(noise)
{
    setAttribute(Qt::WA_OpaquePaintEvent, !stops.isEmpty());
}

void MeshGradientView::setStops(const QList<quint32> &stops)
{
    if (m_stops == stops)
        return;
    m_stops = stops;
    m_cache = {};
    update();
}

void MeshGradientView::setNoise(bool noise)
{
    if (m_noise == noise)
        return;
    m_noise = noise;
    m_cache = {};
    update();
}

const std::array<QPointF, 9> &MeshGradientView::points()
{
    static const std::array<QPointF, 9> mesh = {
        QPointF(0, 0),     QPointF(0.55f, 0), QPointF(1, 0),     QPointF(0, 0.48f), QPointF(0.46f, 0.52f),
        QPointF(1, 0.55f), QPointF(0, 1),     QPointF(0.42f, 1), QPointF(1, 1),
    };
    return mesh;
}

std::array<QColor, 9> MeshGradientView::meshColors(const QList<quint32> &stops)
{
    if (stops.isEmpty())
        return {};
    QList<QColor> c;
    for (quint32 stop : stops)
        c.append(Theme::colorFromHex(stop));
    const QColor a = c[0];
    const QColor b = c.size() >= 2 ? c[1] : a;
    const QColor cc = c.size() >= 3 ? c[2] : b;
    const QColor d = c.size() >= 4 ? c[3] : a;
    const QColor m = mix(a, 0.3, b);
    return {a, mix(a, 0.5, b), b, mix(d, 0.5, m), m, mix(b, 0.5, cc), d, mix(d, 0.55, cc), cc};
}

QColor MeshGradientView::averageColor(const QList<quint32> &stops)
{
    if (stops.isEmpty())
        return {};
    double red = 0, green = 0, blue = 0;
    for (quint32 stop : stops) {
        red += ((stop >> 16) & 0xFF) / 255.0;
        green += ((stop >> 8) & 0xFF) / 255.0;
        blue += (stop & 0xFF) / 255.0;
    }
    const double n = double(stops.size());
    return QColor::fromRgbF(float(red / n), float(green / n), float(blue / n), 1.0f);
}

const QImage &MeshGradientView::grain()
{
    static const QImage image = [] {
        QImage noise(grainSide, grainSide, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator *random = QRandomGenerator::system();
        for (int y = 0; y < grainSide; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
            for (int x = 0; x < grainSide; ++x) {
                const int v = int(random->generate() & 0xFF);
                line[x] = qRgba(v, v, v, 255);
            }
        }
        return noise;
    }();
    return image;
}

QColor MeshGradientView::colorAt(const std::array<QColor, 9> &colors, const QPointF &position)
{
    const auto &p = points();
    std::optional<QPointF> best;
    int bestPatch = 0;
    qreal bestError = 1e9;
    for (int patch = 0; patch < 4; ++patch) {
        const int row = patch / 2;
        const int column = patch % 2;
        const int topLeft = row * 3 + column;
        const std::optional<QPointF> uv =
            inverseBilinear(position, p[topLeft], p[topLeft + 1], p[topLeft + 4], p[topLeft + 3]);
        if (!uv)
            continue;
        // Distance outside the unit square; zero inside the patch.
        const qreal error = std::max({0.0, -uv->x(), uv->x() - 1, -uv->y(), uv->y() - 1});
        if (error < bestError) {
            bestError = error;
            best = uv;
            bestPatch = patch;
        }
    }
    const int topLeft = (bestPatch / 2) * 3 + bestPatch % 2;
    // Smoothstep across each patch makes the field smooth where patches meet (plain bilinear
    // leaves visible creases along the patch borders).
    const auto smooth = [](qreal t) { return t * t * (3 - 2 * t); };
    const qreal u = smooth(best ? std::clamp(best->x(), 0.0, 1.0) : 0.0);
    const qreal v = smooth(best ? std::clamp(best->y(), 0.0, 1.0) : 0.0);
    return bilinear(colors[topLeft], colors[topLeft + 1], colors[topLeft + 4], colors[topLeft + 3], u, v);
}

QImage MeshGradientView::render(const QList<quint32> &stops, const QSize &size, bool noise)
{
    if (size.isEmpty())
        return {};
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    if (stops.isEmpty()) {
        result.fill(Qt::transparent);
        return result;
    }
    const std::array<QColor, 9> colors = meshColors(stops);
    const int rasterWidth = std::clamp(size.width() / rasterDivisor, minRaster, maxRaster);
    const int rasterHeight = std::clamp(size.height() / rasterDivisor, minRaster, maxRaster);
    QImage raster(rasterWidth, rasterHeight, QImage::Format_RGB32);
    for (int y = 0; y < rasterHeight; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(raster.scanLine(y));
        // Pixel centres, with the edge pixels on the edges so that the corners keep their colours.
        const qreal v = rasterHeight > 1 ? qreal(y) / (rasterHeight - 1) : 0.5;
        for (int x = 0; x < rasterWidth; ++x) {
            const qreal u = rasterWidth > 1 ? qreal(x) / (rasterWidth - 1) : 0.5;
            line[x] = colorAt(colors, QPointF(u, v)).rgb();
        }
    }
    smoothUpscale(raster, result);
    if (noise) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Overlay);
        painter.setOpacity(grainOpacity);
        painter.fillRect(result.rect(), QBrush(grain()));
    }
    return result;
}

void MeshGradientView::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_cache.size() != pixels) {
        m_cache = render(m_stops, pixels, m_noise);
        m_cache.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
}

} // namespace quillo
