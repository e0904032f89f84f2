// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "annotation/EdgeInsets.h"
#include "annotation/EditorDocument.h"
#include "annotation/RenderCaches.h"
#include "backgrounds/CompositionLayout.h"
#include "core/BackgroundPresetData.h"
#include "core/PreferenceTypes.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <optional>

class QTimer;
class QVariantAnimation;

namespace quillo {

class CanvasScrollView;
class Composer;
class EditorUI;
class TouchInput;

// Shows one editor document: the composition as it will be exported, with the editing guides (measure
// edge guides, the crop overlay or the selection with its handles) on top. Three coordinate systems:
//   widget: pixels of this widget's geometry (canvas points x magnification);
//   canvas: points of the composition, origin top left, y down (imagePoint / viewPoint read these);
//   image:  points of the annotations, origin at the screenshot's top-left corner.
// It follows the document's revision, selection and tool and the view state's crop, redrawing once per batch
// of changes; a size change of a committed edit is animated over 0.28 s. Main thread only.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    // What a pointer drag in progress does.
    struct DragKind
    {
        enum class Type { handle, endpoint, cropHandle, create, move, control, cropMove, cropNew };
        Type type;
        int index = 0;       // handle 0...7 (handlePoints order), cropHandle 0...3 (tl, tr, br, bl)
        bool isStart = true; // endpoint: the start point, else the end point

        bool operator==(const DragKind &) const = default;
    };

    static constexpr double layoutAnimationSeconds = 0.28;
    static constexpr int reorientMs = 280;

    // touch tells touch presses from clicks; it must outlive the canvas.
    CanvasView(EditorDocument &document, EditorUI &ui, Composer &composer, TouchInput &touch,
               QWidget *parent = nullptr);
    ~CanvasView() override;

    EditorDocument &document() const { return m_document; }
    EditorUI &ui() const { return m_ui; }
    Composer &composer() const { return m_composer; }
    TouchInput &touchInput() const { return m_touch; }

    const CompositionLayout &layoutInfo() const { return m_layoutInfo; }
    // The composition's size in canvas points: the canvas widget's size at magnification 1.
    QSizeF canvasSize() const { return m_layoutInfo.canvas; }
    // Set by the scroll view; the widget is canvasSize() x magnification pixels of geometry.
    double magnification() const { return m_magnification; }
    void setMagnification(double magnification);

    QPointF imagePoint(QPointF canvasPoint) const;
    QPointF viewPoint(QPointF imagePoint) const;
    QPointF canvasPoint(QPointF widgetPoint) const { return widgetPoint / m_magnification; }
    QPointF widgetPoint(QPointF canvasPoint) const { return canvasPoint * m_magnification; }

    // Reacts to a document change now (normally queued after the change).
    void layoutDidChange();
    void applyLayout(const CompositionLayout &layout);
    bool isAnimatingLayout() const;
    // The turn or mirror of a rotate or flip, played back to the new orientation (at once under Reduce
    // Motion).
    void startReorient(EditorDocument::TransformKind kind);
    bool isReorienting() const;
    // The painter's transform of the turn now (identity when none runs), in widget coordinates.
    QTransform reorientTransform() const;

    const std::optional<Annotation> &draft() const { return m_draft; }
    void setDraft(const std::optional<Annotation> &draft);
    const std::optional<DragKind> &drag() const { return m_drag; }
    void setDrag(const std::optional<DragKind> &drag) { m_drag = drag; }
    bool touchMode() const { return m_touchMode; }
    void setTouchMode(bool on);
    // The touch controls setting: with "Always" a mouse move never ends touch mode.
    void setTouchControls(TouchControls controls) { m_touchControls = controls; }
    TouchControls touchControls() const { return m_touchControls; }

    // The handle of the selected annotation under a canvas point (8 screen points, 9 for the bend and the
    // lens source; 22 and 23 in touch mode).
    std::optional<DragKind> handleHit(const Annotation &annotation, QPointF canvasPoint) const;
    // The topmost annotation under an image point (4 screen points of tolerance).
    std::optional<Annotation> annotationAt(QPointF imagePoint) const;
    // The corner of the crop rectangle (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) within 14
    // screen points of an image point (22 in touch mode).
    std::optional<int> cropCornerAt(const QRectF &crop, QPointF imagePoint) const;
    // The lens's source spot in image points.
    static QPointF lensSourcePoint(const Annotation &annotation);

    // Hover: the cursor a press would earn at a canvas point, the pointer's last canvas point and the measure
    // tool's edge guides.
    Qt::CursorShape cursorAt(QPointF canvasPoint) const;
    void updateCursor(QPointF canvasPoint);
    static Qt::CursorShape cursorFor(const DragKind &drag);
    const std::optional<QPointF> &hoverPoint() const { return m_hoverPoint; }
    const QList<Annotation> &edgeMeasures() const { return m_edgeMeasures; }
    void updateEdgeMeasures(bool optionHeld);
    void clearEdgeMeasures();
    // Scrolls the enclosing scroll view so that a dragged point stays in sight.
    void autoscroll(QPointF canvasPoint);
    // The scroll view the canvas sits in; null before it is placed in one.
    CanvasScrollView *scrollView() const;

    // Where the window's screen is: its desktop picture serves a wallpaper background.
    std::optional<quint32> displayId() const;

signals:
    // After each reaction to the document (the canvas was redrawn; its size may have changed).
    void layoutReacted();
    // The canvas size changed (at once or by one animation step).
    void canvasSizeChanged(QSizeF size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void scheduleReaction();
    void startLayoutAnimation(const CompositionLayout &from, const CompositionLayout &to);
    void animationTick();
    void setShownLayout(const CompositionLayout &layout);
    void paintGuides(QPainter &painter, double deviceScale);
    // Draws what lies under the annotations from the kept picture, made again when anything it shows changed;
    // false when it would be too large to keep (a deep zoom), and the composition is then drawn whole.
    bool paintUnderlay(QPainter &painter, double deviceScale);
    double screenTolerance(double points) const { return points / m_magnification; }

    EditorDocument &m_document;
    EditorUI &m_ui;
    Composer &m_composer;
    TouchInput &m_touch;
    CompositionLayout m_layoutInfo;
    double m_magnification = 1;
    std::optional<Annotation> m_draft;
    std::optional<DragKind> m_drag;
    std::optional<QPointF> m_hoverPoint;
    QList<Annotation> m_edgeMeasures;
    bool m_touchMode = false;
    TouchControls m_touchControls = TouchControls::automatic;
    QPointer<QVariantAnimation> m_reorient;
    EditorDocument::TransformKind m_reorientKind = EditorDocument::TransformKind::rotateLeft;
    bool m_reactionPending = false;
    // The layout animation: from, to and its clock.
    QTimer *m_layoutTimer;
    CompositionLayout m_animationFrom;
    CompositionLayout m_animationTo;
    QElapsedTimer m_animationClock;
    RenderCaches m_guideCaches;
    // What lies under the annotations at the widget's pixel size, and what it was drawn from.
    struct Underlay
    {
        qint64 imageKey = 0;
        BackgroundPresetData recipe;
        CompositionLayout layout;
        EdgeInsets expansion;
        double deviceScale = 0;
        std::optional<quint32> displayId;
        QSize pixels;

        bool operator==(const Underlay &) const = default;
    };
    Underlay m_underlayKey;
    QImage m_underlay;
};

} // namespace quillo
