// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundRecipeEditor.h"

#include "annotation/EditorDocument.h"

#include <QCoreApplication>

namespace quillo {

BackgroundRecipeEditor::BackgroundRecipeEditor(EditorDocument &document, BackgroundRenderer &pictures,
                                               TrimCache &trims, QObject *parent)
    : QObject(parent), m_document(document), m_pictures(pictures), m_trims(trims), m_composer(pictures, trims)
{
    m_shown = recipe();
    m_documentSize = m_document.canvasSize();
    connect(&m_document, &EditorDocument::stateChanged, this, &BackgroundRecipeEditor::follow);
}

const BackgroundPresetData &BackgroundRecipeEditor::recipe() const
{
    return m_document.state().background;
}

QSizeF BackgroundRecipeEditor::canvasSize()
{
    return m_composer.makeCompositionLayout(m_document).canvas;
}

void BackgroundRecipeEditor::apply(const QString &name, const Change &change)
{
    BackgroundPresetData next = recipe();
    change(next);
    const QSizeF before = canvasSize();
    m_document.setBackground(next, name);
    emit refitRequested(before);
}

void BackgroundRecipeEditor::setLive(const Change &change)
{
    BackgroundPresetData next = recipe();
    change(next);
    if (next == recipe() && m_document.isLiveChanging())
        return;
    m_document.setBackgroundLive(next);
}

void BackgroundRecipeEditor::commitSlider(const QString &label, bool refit)
{
    m_document.endLiveChange(QCoreApplication::translate("BackgroundPanel", "Background %1").arg(label));
    if (refit)
        emit refitRequested(QSizeF());
}

void BackgroundRecipeEditor::follow()
{
    if (recipe() != m_shown) {
        m_shown = recipe();
        emit recipeChanged();
    }
    if (m_document.canvasSize() != m_documentSize) {
        m_documentSize = m_document.canvasSize();
        emit documentSizeChanged();
    }
}

} // namespace quillo
