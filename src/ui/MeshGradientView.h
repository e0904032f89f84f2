// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <array>

namespace quillo {

// A soft colour field from up to four colours on a 3 x 3 mesh, optionally with a faint grain that
// keeps large smooth areas from banding. The mesh is rasterised at low resolution and scaled up
// smoothly; only the grain is laid at full size.
class MeshGradientView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal grainOpacity = 0.02;
    static constexpr int grainSide = 128;

    MeshGradientView(const QList<quint32> &stops, bool noise, QWidget *parent = nullptr);

    const QList<quint32> &stops() const { return m_stops; }
    void setStops(const QList<quint32> &stops);
    bool noise() const { return m_noise; }
    void setNoise(bool noise);

    // The nine control points (unit square, y down), row by row.
    static const std::array<QPointF, 9> &points();
    // The nine mesh colours, row by row; corners A top-left, B top-right, C bottom-right,
    // D bottom-left. Empty stops give nine invalid colours.
    static std::array<QColor, 9> meshColors(const QList<quint32> &stops);
    // The mean of all stops (not only the four that shape the mesh); invalid for no stops.
    static QColor averageColor(const QList<quint32> &stops);
    // Grey noise, made once per process from the system's secure random source.
    static const QImage &grain();
    // The colour field at a pixel size; transparent when there are no stops.
    static QImage render(const QList<quint32> &stops, const QSize &size, bool noise);
    // Mesh colour at a unit position, as the low-resolution raster samples it.
    static QColor colorAt(const std::array<QColor, 9> &colors, const QPointF &position);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<quint32> m_stops;
    bool m_noise;
    QImage m_cache;
};

} // namespace quillo
