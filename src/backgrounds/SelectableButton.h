// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/KitButton.h"

class QImage;
class QPainter;

namespace quillo {

// A button that shows whether it stands for the current choice (a chip, a swatch, a tile). The drawn
// amount of selection (0...1) follows the small view spring, so rings and fills fade in and out.
class SelectableButton : public KitButton
{
    Q_OBJECT
    Q_PROPERTY(qreal selectionProgress READ selectionProgress WRITE setSelectionProgress)

public:
    explicit SelectableButton(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    // Animated only while the button is shown; a hidden one takes the state at once.
    void setSelected(bool selected);
    qreal selectionProgress() const { return m_selectionProgress; }
    void setSelectionProgress(qreal progress);

protected:
    // Swatches and tiles: the picture inside outer, 2 points in, clipped to a radius of 8, and the accent
    // ring of radius 10 stroked inside outer, 2 points wide when selected.
    static constexpr qreal ringInset = 2;
    void paintPicture(QPainter &painter, const QRectF &outer, const QImage &picture) const;
    void paintPlaceholder(QPainter &painter, const QRectF &outer, const QString &symbol) const;
    void paintRing(QPainter &painter, const QRectF &outer) const;

private:
    bool m_selected = false;
    qreal m_selectionProgress = 0;
};

} // namespace quillo
