// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/KitButton.h"

namespace quillo {

// A choice shown as a small picture with a caption: the preview in a rounded frame, ringed in the accent
// colour while selected.
class SwatchTile : public KitButton
{
    Q_OBJECT
    Q_PROPERTY(qreal selection READ selection WRITE setSelection)

public:
    static constexpr QSize previewSize{92, 58};
    static constexpr int previewRadius = 8;
    static constexpr int ringRadius = 10;
    static constexpr int ringGap = 2;
    static constexpr int ringWidth = 2;

    // The tile takes the preview; it is drawn by the tile, never shown on its own.
    SwatchTile(const QString &label, bool selected, QWidget *preview, QWidget *parent = nullptr);

    QString label() const { return text(); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // 0 (not selected) ... 1 (selected): the ring's width and the caption's weight follow it.
    qreal selection() const { return m_selection; }
    void setSelection(qreal selection);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override { return ringRadius; }

private:
    QRectF previewRect() const;

    QWidget *m_preview;
    bool m_selected;
    qreal m_selection;
};

} // namespace quillo
