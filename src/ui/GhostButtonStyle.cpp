// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GhostButtonStyle.h"

#include "ui/Theme.h"

namespace quillo {

GhostButtonStyle::GhostButtonStyle(qreal radius, qreal height, bool bordered)
    : m_radius(radius), m_height(height), m_bordered(bordered)
{
}

ButtonStyle::Fills GhostButtonStyle::fills() const
{
    return {m_bordered ? Theme::fill() : QColor(Qt::transparent), Theme::fill(), Theme::fillStrong()};
}

QFont GhostButtonStyle::labelFont() const
{
    return Theme::systemFont(13, QFont::Medium);
}

QColor GhostButtonStyle::labelColor() const
{
    return Theme::text();
}

QSizeF GhostButtonStyle::sizeFor(const QSizeF &labelSize) const
{
    return {labelSize.width() + 20, qMax(m_height, labelSize.height())};
}

} // namespace quillo
