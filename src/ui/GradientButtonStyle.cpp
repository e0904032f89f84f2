// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GradientButtonStyle.h"

#include "ui/Theme.h"

namespace quillo {

GradientButtonStyle::GradientButtonStyle(qreal radius, qreal height, qreal horizontalPadding)
    : m_radius(radius), m_height(height), m_horizontalPadding(horizontalPadding)
{
}

ButtonStyle::Fills GradientButtonStyle::fills() const
{
    return {Theme::highlight(), Theme::highlight(), Theme::accentPressed()};
}

QFont GradientButtonStyle::labelFont() const
{
    return Theme::systemFont(13, QFont::DemiBold);
}

QSizeF GradientButtonStyle::sizeFor(const QSizeF &labelSize) const
{
    return {labelSize.width() + 2 * m_horizontalPadding, m_height};
}

} // namespace quillo
