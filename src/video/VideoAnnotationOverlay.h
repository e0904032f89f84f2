// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/RenderCaches.h"
#include "video/VideoAnnotation.h"
#include "video/VideoFrameRetry.h"
#include "video/VideoStageGeometry.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QLineEdit;

namespace quillo {

class MoviePlayer;
class VideoAnnotationDocument;

// The transparent layer over the movie on which its timed annotations are drawn and edited. It is a child of
// the player view, below the floating controls; a press it does not take is ignored and so reaches the
// player view (a press outside the picture, or on bare picture with the select tool). Pixelate and blur
// previews are made from the player's full-size frame, as the export makes them. Main thread only.
class VideoAnnotationOverlay : public QWidget
{
    Q_OBJECT

public:
    // host: the widget it covers (the player view, whose picture rectangle it follows). player: the source of
    // preview frames and picture bounds; null shows placeholders and fits the picture from the document.
    VideoAnnotationOverlay(VideoAnnotationDocument &doc, QWidget *host, MoviePlayer *player = nullptr);

    VideoAnnotationDocument &document() const { return m_doc; }
    VideoStageGeometry stageGeometry() const;
    // Whether a press at q (overlay points) is the overlay's; otherwise it goes to the player view.
    bool takesPress(QPointF q) const;
    // Commits an inline text edit in progress, if any.
    void finishTextEditing();
    QLineEdit *textField() const { return m_field; }
    // The shape of a create drag in progress.
    const std::optional<Annotation> &draft() const { return m_draft; }
    int frameRetries() const { return m_retry.retries(); }

signals:
    // An edit begins: the player pauses.
    void editBegan();
    void togglePlayRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The span of an annotation made now, from the start of the frame shown.
    std::pair<double, double> newSpan() const;
    enum class DragKind { move, resize, create };
    struct Drag
    {
        DragKind kind = DragKind::create;
        VideoAnnotation origin;
        QPointF pressStage;
        VideoStageGeometry::Handle handle;
    };
    struct CachedPatch
    {
        qint64 frameKey = 0;
        double frameTime = -1;
        QRectF rect;
        Tool tool = Tool::pixelate;
        QImage image;
    };

    bool press(QPointF q, bool doubleClick);
    void finishCreate();
    bool handlesKey(const QKeyEvent &event) const;
    static std::optional<Tool> toolForKey(const QKeyEvent &event);
    Annotation newShape(Tool tool, QPointF p) const;
    void beginTextEditing(const VideoAnnotation &annotation, bool isNew);
    void layoutTextField();
    void endTextEditing();
    const QImage *currentFrame();
    std::optional<QImage> effectImage(const QImage *frame, const VideoAnnotation &annotation);
    void drawSelection(QPainter &painter, const VideoStageGeometry &geometry);

    VideoAnnotationDocument &m_doc;
    QPointer<MoviePlayer> m_player;
    std::optional<Drag> m_drag;
    std::optional<Annotation> m_draft;
    QLineEdit *m_field = nullptr;
    std::optional<VideoAnnotation> m_editing;
    bool m_editingIsNew = false;
    VideoFrameRetry m_retry;
    QHash<QUuid, CachedPatch> m_patches;
    // Shadows and masks of unchanged shapes are reused from one paint to the next.
    RenderCaches m_caches;
};

} // namespace quillo
