// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ButtonStyle.h"

namespace quillo {

// The primary action: a solid accent fill, darker while pressed, a little brighter on hover.
class GradientButtonStyle : public ButtonStyle
{
public:
    GradientButtonStyle(qreal radius = 8, qreal height = 28, qreal horizontalPadding = 14);

    Fills fills() const override;
    qreal cornerRadius() const override { return m_radius; }
    QFont labelFont() const override;
    QColor labelColor() const override { return Qt::white; }
    QSizeF sizeFor(const QSizeF &labelSize) const override;
    qreal hoverBrightness() const override { return 0.04; }

private:
    qreal m_radius;
    qreal m_height;
    qreal m_horizontalPadding;
};

} // namespace quillo
