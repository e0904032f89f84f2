// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QList>

namespace quillo {

class ColorWell;
class EditorPreferences;
class VideoAnnotationDocument;

// The movie's ink: the palette in two rows, the favourite inks and a custom colour. Every choice goes through
// the document (it recolours the selection as one undo step); choosing does not close the popover. The
// current ink's swatch wears the accent ring in both rows, following undo and redo too.
class VideoInkPopover : public QFrame
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 200;

    // preferences: the favourite inks; null offers none.
    VideoInkPopover(VideoAnnotationDocument &doc, const EditorPreferences *preferences,
                    QWidget *parent = nullptr);

    const QList<ColorWell *> &paletteWells() const { return m_palette; }
    const QList<ColorWell *> &favouriteWells() const { return m_favourites; }
    ColorWell *customWell() const { return m_custom; }

private:
    ColorWell *addWell(quint32 hex, qreal size, QList<ColorWell *> &into);
    void refreshRings();
    void pickCustomColor();

    VideoAnnotationDocument &m_doc;
    QList<ColorWell *> m_palette;
    QList<ColorWell *> m_favourites;
    ColorWell *m_custom = nullptr;
};

} // namespace quillo
