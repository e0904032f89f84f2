// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/KitButton.h"

namespace quillo {

// A round colour swatch; the current colour gets an accent ring that grows in with the hover
// spring. A faint dark edge keeps light colours visible on light backgrounds. Its accessible name
// is the ink's name for a palette colour, else the hex value.
class ColorWell : public KitButton
{
    Q_OBJECT
    Q_PROPERTY(qreal ringWidth READ ringWidth WRITE setRingWidth)
public:
    static constexpr qreal selectedRingWidth = 2;

    ColorWell(quint32 hex, bool selected, qreal size, QWidget *parent = nullptr);

    quint32 hex() const { return m_hex; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    qreal ringWidth() const { return m_ringWidth; }
    void setRingWidth(qreal width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintFocusRing(QPainter &painter) const override;

private:
    quint32 m_hex;
    bool m_selected;
    qreal m_size;
    QRectF disc() const;
    qreal m_ringWidth;
};

} // namespace quillo
