// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/Composer.h"
#include "core/BackgroundPresetData.h"

#include <QObject>
#include <QSizeF>

#include <functional>

namespace quillo {

class BackgroundRenderer;
class EditorDocument;
class TrimCache;

// The background panel's only way of writing a document's recipe: a discrete step, the live steps of a
// slider drag and the step that closes the drag, each through the document's commit path so that every
// change is undoable and an unchanged recipe leaves no step. Main thread only.
class BackgroundRecipeEditor : public QObject
{
    Q_OBJECT

public:
    using Change = std::function<void(BackgroundPresetData &)>;

    // A recipe the document brings in is kept as it is, also beyond the sliders' ranges: only the drawing
    // bounds it.
    BackgroundRecipeEditor(EditorDocument &document, BackgroundRenderer &pictures, TrimCache &trims,
                           QObject *parent = nullptr);

    EditorDocument &document() { return m_document; }
    const BackgroundPresetData &recipe() const;
    // The composed canvas in points, as the editor's canvas shows it.
    QSizeF canvasSize();
    TrimCache &trims() { return m_trims; }
    BackgroundRenderer &pictures() { return m_pictures; }

    // One undo step named name (none when the change changes nothing), then a refit request.
    void apply(const QString &name, const Change &change);
    // One step of a drag: stored at once without an undo step; the first one keeps the state to undo to.
    void setLive(const Change &change);
    // Ends a drag as one step "Background <label>", or none when it ended where it began. The padding
    // always asks for a refit, with an empty size that matches no canvas.
    void commitSlider(const QString &label, bool refit);

signals:
    // The document's recipe differs from the one last seen (an edit here or elsewhere, undo, redo).
    void recipeChanged();
    // The document's own canvas (image and expansion) changed size: a crop, a rotation.
    void documentSizeChanged();
    // The canvas may have changed size: a little later the editor compares its canvas with canvasBefore
    // (points) and fits its zoom to the canvas when they differ.
    void refitRequested(const QSizeF &canvasBefore);

private:
    void follow();

    EditorDocument &m_document;
    BackgroundRenderer &m_pictures;
    TrimCache &m_trims;
    Composer m_composer;
    BackgroundPresetData m_shown;
    QSizeF m_documentSize;
};

} // namespace quillo
