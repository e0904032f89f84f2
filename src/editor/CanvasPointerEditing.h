// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QPointF>
#include <QRectF>
#include <Qt>

#include <optional>
#include <utility>

namespace quillo {

class CanvasTextEditing;
class CanvasView;

// What a press, a drag and a release of the primary button do on the canvas: creating annotations with the
// drawing tools, selecting, moving, resizing and bending them, and editing the crop rectangle in crop mode.
// A move, resize or bend is one live change (one undo step at the release); a new annotation reaches the
// document only at the release. Points are the canvas's (see CanvasView). Main thread only.
class CanvasPointerEditing
{
public:
    CanvasPointerEditing(CanvasView &canvas, CanvasTextEditing &text);

    void press(QPointF canvasPoint, Qt::KeyboardModifiers modifiers, bool doubleClick);
    void drag(QPointF canvasPoint, Qt::KeyboardModifiers modifiers);
    void release(QPointF canvasPoint);

    // A new annotation of the current tool at an image point, in the document's current style.
    Annotation makeAnnotation(QPointF imagePoint) const;
    double defaultLensSize() const;

private:
    bool pressHandle(QPointF canvasPoint);
    void pressWithTool(QPointF point);
    void startMove(const Annotation &annotation);
    void startCreate(const Annotation &draft);
    void addEdgeMeasures();
    void dragCreate(QPointF p, Qt::KeyboardModifiers modifiers);
    void dragEdit(QPointF p, Qt::KeyboardModifiers modifiers);
    void dragControl(QPointF p);
    void applyLiveEdit(const Annotation &annotation);
    void finishCreate();
    void pressCrop(QPointF canvasPoint);
    void dragCrop(QPointF p);
    void finishDrag(QPointF canvasPoint);

    CanvasView &m_canvas;
    CanvasTextEditing &m_text;
    QPointF m_dragStart;
    std::optional<Annotation> m_dragOriginal;
    std::optional<std::pair<double, double>> m_highlightBand;
    std::optional<QRectF> m_cropStartRect;
};

} // namespace quillo
