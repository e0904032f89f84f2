// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/KitButton.h"

namespace quillo {

// A settings row: the label at the leading edge and a small switch at the trailing edge. The
// whole row toggles; the knob slides with the press spring.
class HToggle : public KitButton
{
    Q_OBJECT
    Q_PROPERTY(qreal knobPosition READ knobPosition WRITE setKnobPosition)
public:
    explicit HToggle(const QString &label, QWidget *parent = nullptr);

    qreal knobPosition() const { return m_knob; }
    void setKnobPosition(qreal position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    QRectF switchRect() const;

    qreal m_knob = 0;
};

} // namespace quillo
