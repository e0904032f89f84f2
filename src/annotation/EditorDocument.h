// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EditorSettings.h"
#include "annotation/EditorState.h"
#include "core/CaptureResult.h"

#include <QHash>
#include <QObject>
#include <QUndoStack>
#include <QUrl>

#include <optional>

namespace quillo {

// The model of one open editor: the current content snapshot, the toolbar's settings, the selection and
// an unlimited undo history of whole-state swaps. Every content change goes through commit(). Observed
// fields notify only on a real change. Main thread only.
class EditorDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quillo::EditorState state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(std::optional<QUrl> fileURL READ fileURL WRITE setFileURL NOTIFY fileURLChanged)
    Q_PROPERTY(Tool tool READ tool WRITE setTool NOTIFY toolChanged)
    Q_PROPERTY(quint32 ink READ ink WRITE setInk NOTIFY inkChanged)
    Q_PROPERTY(StrokeSize stroke READ stroke WRITE setStroke NOTIFY strokeChanged)
    Q_PROPERTY(ArrowStyle arrowStyle READ arrowStyle WRITE setArrowStyle NOTIFY arrowStyleChanged)
    Q_PROPERTY(TextPreset textPreset READ textPreset WRITE setTextPreset NOTIFY textPresetChanged)
    Q_PROPERTY(BlurMode blurMode READ blurMode WRITE setBlurMode NOTIFY blurModeChanged)
    Q_PROPERTY(quint32 highlighterColor READ highlighterColor WRITE setHighlighterColor NOTIFY
                   highlighterColorChanged)
    Q_PROPERTY(double magnifyZoom READ magnifyZoom WRITE setMagnifyZoom NOTIFY magnifyZoomChanged)
    Q_PROPERTY(LensShape lensShape READ lensShape WRITE setLensShape NOTIFY lensShapeChanged)
    Q_PROPERTY(bool lensCallout READ lensCallout WRITE setLensCallout NOTIFY lensCalloutChanged)
    Q_PROPERTY(QString sticker READ sticker WRITE setSticker NOTIFY stickerChanged)
    Q_PROPERTY(std::optional<QUuid> selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool backgroundPanelOpen READ backgroundPanelOpen WRITE setBackgroundPanelOpen NOTIFY
                   backgroundPanelOpenChanged)
    Q_PROPERTY(qint64 revision READ revision WRITE setRevision NOTIFY revisionChanged)

public:
    // What a rotate or flip did, so that the canvas can animate it.
    enum class TransformKind { rotateLeft, rotateRight, flipH, flipV };
    Q_ENUM(TransformKind)

    EditorDocument(const CaptureResult &capture, const EditorSettings &settings, QObject *parent = nullptr);

    // The settings read while editing (canvas growth, arrow and pencil shapes).
    const EditorSettings &settings() const { return m_settings; }
    void setSettings(const EditorSettings &settings) { m_settings = settings; }

    const EditorState &state() const { return m_state; }
    // Writes without an undo step: for the intermediate states of a live change.
    void setState(const EditorState &state);
    double scale() const { return m_scale; }
    CaptureResult::Kind kind() const { return m_kind; }
    std::optional<QUuid> historyID() const { return m_historyID; }
    QUndoStack *undoStack() { return &m_undoStack; }
    const QUndoStack *undoStack() const { return &m_undoStack; }
    const QHash<QUuid, QImage> &images() const { return m_images; }
    const std::optional<EditorState> &liveBase() const { return m_liveBase; }

    std::optional<QUrl> fileURL() const { return m_fileURL; }
    void setFileURL(const std::optional<QUrl> &url);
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
    BlurMode blurMode() const { return m_blurMode; }
    void setBlurMode(BlurMode mode);
    quint32 highlighterColor() const { return m_highlighterColor; }
    void setHighlighterColor(quint32 color);
    double magnifyZoom() const { return m_magnifyZoom; }
    void setMagnifyZoom(double zoom);
    LensShape lensShape() const { return m_lensShape; }
    void setLensShape(LensShape shape);
    bool lensCallout() const { return m_lensCallout; }
    void setLensCallout(bool on);
    QString sticker() const { return m_sticker; }
    void setSticker(const QString &sticker);
    std::optional<QUuid> selection() const { return m_selection; }
    void setSelection(const std::optional<QUuid> &id);
    bool backgroundPanelOpen() const { return m_backgroundPanelOpen; }
    void setBackgroundPanelOpen(bool open);
    qint64 revision() const { return m_revision; }
    void setRevision(qint64 revision);

    // The one commit path: swaps in next as an undo step named name whose undo swaps previous back.
    // Callers compare first; an unchanged state must not be committed.
    void commit(const EditorState &next, const QString &name, const EditorState &previous);

    void beginLiveChange();
    // One step from the state at the first begin to the current one, or none when nothing changed.
    void endLiveChange(const QString &name);
    bool isLiveChanging() const { return m_liveBase.has_value(); }

    void setBackground(const BackgroundPresetData &background, const QString &name);
    void setBackgroundLive(const BackgroundPresetData &background);

    void add(const Annotation &annotation);
    // size in points, centred on centre; the pixels are kept outside the undo history.
    void addImage(const QImage &image, QSizeF size, QPointF centre);
    void duplicate(const QUuid &id);
    // "delete" in the menus.
    void remove(const QUuid &id);
    void reorder(const QUuid &id, bool forward);
    void update(const Annotation &annotation, const QString &name);

    std::optional<Annotation> annotation(const std::optional<QUuid> &id) const;
    QSizeF pointSize() const;
    QSizeF canvasSize() const;
    // 1-based position among the counters, in list order; 1 for an id that is no counter here.
    int counterNumber(const QUuid &id) const;

    void crop(const QRectF &rect);
    void rotate(bool clockwise);
    void flip(bool horizontal);

signals:
    void stateChanged();
    void fileURLChanged();
    void toolChanged();
    void inkChanged();
    void strokeChanged();
    void arrowStyleChanged();
    void textPresetChanged();
    void blurModeChanged();
    void highlighterColorChanged();
    void magnifyZoomChanged();
    void lensShapeChanged();
    void lensCalloutChanged();
    void stickerChanged();
    void selectionChanged();
    void backgroundPanelOpenChanged();
    void revisionChanged();
    void liveBaseChanged();
    // After a rotate or flip is committed (not on its undo or redo).
    void transformed(quillo::EditorDocument::TransformKind kind);

private:
    friend class EditorStateCommand;

    // What commit, undo and redo do: swap in a state, count it, drop a selection that vanished.
    void applyCommitted(const EditorState &state);
    void setLiveBase(const std::optional<EditorState> &base);
    EdgeInsets grownExpansion(const Annotation &annotation, const EdgeInsets &expansion) const;
    void commitIfChanged(const EditorState &next, const QString &name);

    EditorSettings m_settings;
    EditorState m_state;
    double m_scale;
    CaptureResult::Kind m_kind;
    std::optional<QUuid> m_historyID;
    QUndoStack m_undoStack;
    std::optional<QUrl> m_fileURL;
    Tool m_tool = Tool::arrow;
    quint32 m_ink;
    StrokeSize m_stroke;
    ArrowStyle m_arrowStyle;
    TextPreset m_textPreset = TextPreset::bold;
    BlurMode m_blurMode = BlurMode::smooth;
    quint32 m_highlighterColor = 0xFFE45C;
    double m_magnifyZoom = 2;
    LensShape m_lensShape = LensShape::circle;
    bool m_lensCallout = false;
    QString m_sticker = QStringLiteral("\U0001F44D");
    QHash<QUuid, QImage> m_images;
    std::optional<QUuid> m_selection;
    bool m_backgroundPanelOpen = false;
    qint64 m_revision = 0;
    std::optional<EditorState> m_liveBase;
};

} // namespace quillo
