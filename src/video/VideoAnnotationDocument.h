// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EditorDocument.h"
#include "annotation/EditorSettings.h"
#include "annotation/TextPreset.h"
#include "annotation/Tool.h"
#include "core/PreferenceTypes.h"
#include "video/VideoAnnotation.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QUndoStack>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>

namespace quillo {

// The timed annotations of one open movie, the current tool and style, the playhead and the selection, with
// an unlimited undo history of whole-list snapshots (one step per user action, a drag collapsed into one).
// Geometry is in stage points, one point being pointScale movie pixels; times are seconds of movie time.
// The stage is a hidden editor document over a grey picture of the movie's size: it gives the renderer the
// picture's size, scale and context. Observed fields notify only on a real change. Main thread only.
class VideoAnnotationDocument : public QObject
{
    Q_OBJECT

public:
    // A movie is refused above this many pixels a side: configuring allocates a picture of its size.
    static constexpr double maximumSide = 16384;

    // pointScale: movie pixels per stage point, fixed for the document's life (screenPointScale() in the
    // editor; tests pass their own).
    VideoAnnotationDocument(const EditorSettings &settings, double pointScale, QObject *parent = nullptr);
    ~VideoAnnotationDocument() override;

    // The largest device pixel ratio among the screens, or 2 without a screen.
    static double screenPointScale();

    const QList<VideoAnnotation> &annotations() const { return m_annotations; }
    void setAnnotations(const QList<VideoAnnotation> &annotations);
    std::optional<QUuid> selection() const { return m_selection; }
    void setSelection(const std::optional<QUuid> &id);
    Tool tool() const { return m_tool; }
    void setTool(Tool tool);
    quint32 ink() const { return m_ink; }
    void setInk(quint32 ink);
    StrokeSize stroke() const { return m_stroke; }
    void setStroke(StrokeSize stroke);
    ArrowStyle arrowStyle() const { return m_arrowStyle; }
    void setArrowStyle(ArrowStyle style);
    TextPreset textPreset() const { return m_textPreset; }
    void setTextPreset(TextPreset preset);
    double time() const { return m_time; }
    void setTime(double time);
    double duration() const { return m_duration; }
    void setDuration(double duration);
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing);
    std::optional<double> redactProgress() const { return m_redactProgress; }
    void setRedactProgress(const std::optional<double> &progress);
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size);
    qint64 revision() const { return m_revision; }
    void setRevision(qint64 revision);

    double pointScale() const { return m_pointScale; }
    QUndoStack *undoStack() { return &m_undoStack; }
    // Absent until configured.
    EditorDocument *stage() const { return m_stage.get(); }
    const std::optional<QList<VideoAnnotation>> &liveBase() const { return m_liveBase; }

    // width x height: the picture's pixel size as shown (rotation applied). A size that is not finite, below
    // 0 or above maximumSide a side leaves the document as it was.
    void configure(double width, double height, double duration);

    // Frames a second of the export (VideoExportPlan::frameRate); 0 (the default) leaves times as given.
    // With a rate, every timed change lands on a frame's start, and what is shown is decided at the time of
    // the frame the playhead is in: the stage shows an annotation on exactly the frames the export draws it
    // on.
    double frameRate() const { return m_frameRate; }
    void setFrameRate(double rate);
    // The start of the frame the playhead is in.
    double shownTime() const;
    // The annotation with its start and end on the nearest frame starts, at least a frame long.
    VideoAnnotation onFrames(VideoAnnotation annotation) const;
    // Whether the annotation is shown on the frame the playhead is in.
    bool isShown(const VideoAnnotation &annotation) const { return annotation.isVisible(shownTime()); }

    QList<VideoAnnotation> visibleAnnotations() const;
    std::optional<VideoAnnotation> annotation(const std::optional<QUuid> &id) const;
    // The span of an annotation made now: three seconds from the playhead, kept inside the movie.
    std::pair<double, double> newAnnotationSpan() const;
    static std::pair<double, double> newAnnotationSpan(double duration, double time);

    // "Add " and the tool's name; selects the new annotation.
    void add(const VideoAnnotation &annotation);
    void remove(const QUuid &id); // "Delete"
    void update(const VideoAnnotation &annotation, const QString &name);
    void beginLiveChange();
    // One step of a live change (a drag on the stage or the timeline): the annotation with the same id
    // becomes next, and the revision moves on so views repaint.
    void liveReplace(const VideoAnnotation &next);
    void endLiveChange(const QString &name);
    // The one path by which edits become undo steps; callers commit only a real change.
    void commit(const QList<VideoAnnotation> &next, const QString &name,
                const QList<VideoAnnotation> &previous);

    void applyInk(quint32 ink);
    void applyStroke(StrokeSize stroke);
    void applyArrowStyle(ArrowStyle style);
    void applyTextPreset(TextPreset preset);

signals:
    void annotationsChanged();
    void selectionChanged();
    void toolChanged();
    void inkChanged();
    void strokeChanged();
    void arrowStyleChanged();
    void textPresetChanged();
    void timeChanged();
    void durationChanged();
    void isPlayingChanged();
    void redactProgressChanged();
    void sizeChanged();
    void revisionChanged();

private:
    friend class VideoAnnotationCommand;

    // What commit, undo and redo do: swap in a list, count it, drop a selection that vanished.
    void applyCommitted(const QList<VideoAnnotation> &annotations);
    template <typename Change> void changeSelected(Change change, const QString &name);

    EditorSettings m_settings;
    double m_pointScale;
    QList<VideoAnnotation> m_annotations;
    std::optional<QUuid> m_selection;
    Tool m_tool = Tool::select;
    quint32 m_ink;
    StrokeSize m_stroke;
    ArrowStyle m_arrowStyle;
    TextPreset m_textPreset = TextPreset::bold;
    double m_time = 0;
    double m_duration = 0;
    double m_frameRate = 0;
    bool m_isPlaying = false;
    std::optional<double> m_redactProgress;
    QSizeF m_size{0, 0};
    qint64 m_revision = 0;
    QUndoStack m_undoStack;
    std::unique_ptr<EditorDocument> m_stage;
    std::optional<QList<VideoAnnotation>> m_liveBase;
};

} // namespace quillo
