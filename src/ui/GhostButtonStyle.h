// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ButtonStyle.h"

namespace quillo {

// The quiet button of secondary actions: clear at rest (unless bordered), a light fill on hover.
class GhostButtonStyle : public ButtonStyle
{
public:
    GhostButtonStyle(qreal radius = 8, qreal height = 28, bool bordered = false);

    Fills fills() const override;
    qreal cornerRadius() const override { return m_radius; }
    QFont labelFont() const override;
    QColor labelColor() const override;
    QSizeF sizeFor(const QSizeF &labelSize) const override;

private:
    qreal m_radius;
    qreal m_height;
    bool m_bordered;
};

} // namespace quillo
