// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QMimeData;

namespace quillo {

class CanvasTextEditing;
class CanvasView;

// Pictures dropped on or pasted into the canvas become image annotations, scaled to fit the screenshot.
// Outside data is decoded under the allocation limit and downscaled on reading. Main thread only.
class CanvasImageDrop
{
public:
    struct Picture
    {
        QImage image;
        QSizeF points;
    };
    struct Reading
    {
        QList<Picture> pictures;
        QString firstError; // why the first unreadable candidate was refused
    };

    CanvasImageDrop(CanvasView &canvas, CanvasTextEditing &text);

    // Image files when the data holds local file addresses (and nothing else is tried then), else the image
    // data itself. Pictures with more pixels than maxPixels on a side are scaled down to it.
    static Reading read(const QMimeData &data, QSize maxPixels);
    // Whether a drag may be offered: local files or image data.
    static bool mayHoldImages(const QMimeData &data);
    // The largest of k <= 1 that keeps size within 60 % of the screenshot's sides.
    static double fitFactor(QSizeF size, QSizeF screenshot);

    // Places every picture at point (image points), cascading by 16 points; false when nothing was placed
    // or the canvas is cropping.
    bool paste(const QMimeData &data, QPointF imagePoint);

private:
    CanvasView &m_canvas;
    CanvasTextEditing &m_text;
};

} // namespace quillo
