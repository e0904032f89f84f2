// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/IconButtonStyle.h"

#include "ui/Theme.h"

namespace quillo {

IconButtonStyle::IconButtonStyle(qreal size, bool active) : m_size(size), m_active(active) {}

ButtonStyle::Fills IconButtonStyle::fills() const
{
    // An active button keeps its tint whatever the pointer does; pressing only shrinks it.
    if (m_active)
        return {Theme::accentTint(), Theme::accentTint(), Theme::accentTint()};
    return {QColor(Qt::transparent), Theme::fill(), Theme::fill()};
}

QFont IconButtonStyle::labelFont() const
{
    return Theme::systemFont(14, QFont::Medium);
}

QColor IconButtonStyle::labelColor() const
{
    return m_active ? Theme::accent() : Theme::text();
}

QSizeF IconButtonStyle::sizeFor(const QSizeF &labelSize) const
{
    return {qMax(m_size, labelSize.width()), qMax(m_size, labelSize.height())};
}

} // namespace quillo
