// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class QMimeData;

namespace quillo {

class CanvasTextEditing;
class CanvasView;

// Pictures dropped on or pasted into the canvas become image annotations, scaled to fit the screenshot.
// Outside data is decoded off the interface thread, under the allocation limit, downscaled on reading and
// bounded per paste (count and pixels), so a long list of files neither freezes the window nor fills the
// memory. Main thread only, except read().
class CanvasImageDrop
{
public:
    // The most pictures one paste or drop places, and the most pixels they may hold together once scaled
    // down to the screenshot (each kept picture costs 4 bytes a pixel, and its undo step keeps it).
    static constexpr int maxPictures = 20;
    static constexpr qint64 maxTotalPixels = 64 * 1024 * 1024;

    struct Picture
    {
        QImage image;
        QSizeF points;
    };
    struct Reading
    {
        QList<Picture> pictures;
        QString firstError; // why the first unreadable candidate, or the whole paste, was refused
    };
    // What a paste holds, copied out of the clipboard or drag on the main thread: local files (then nothing
    // else is tried), else encoded image data, else a picture this process decoded already.
    struct Source
    {
        QList<QString> files;
        QByteArray bytes;
        QImage image;
    };

    CanvasImageDrop(CanvasView &canvas, CanvasTextEditing &text);
    ~CanvasImageDrop();

    // None when the data holds no picture to read (no image file by its name, no image data).
    static std::optional<Source> sourceOf(const QMimeData &data);
    // Decodes the source on the calling thread (any thread). Pictures with more pixels than maxPixels on a
    // side are scaled down to it; past maxPictures or maxTotalPixels nothing is kept and firstError says why.
    static Reading read(const Source &source, QSize maxPixels);
    static Reading read(const QMimeData &data, QSize maxPixels);
    // Whether a drag may be offered: image files (told by their names) or image data.
    static bool mayHoldImages(const QMimeData &data);
    // The largest of k <= 1 that keeps size within 60 % of the screenshot's sides.
    static double fitFactor(QSizeF size, QSizeF screenshot);

    // Starts reading the pictures; once decoded they are placed at point (image points), cascading by 16
    // points, unless the canvas is cropping by then. False at once when there is nothing to read, too many
    // files (the toast says why) or the canvas is cropping; a failed reading shows its reason as a toast.
    bool paste(const QMimeData &data, QPointF imagePoint);
    // Whether a paste is still being read.
    bool isReading() const { return m_reading > 0; }

private:
    void place(const Reading &reading, QPointF imagePoint);

    CanvasView &m_canvas;
    CanvasTextEditing &m_text;
    int m_reading = 0;
};

} // namespace quillo
