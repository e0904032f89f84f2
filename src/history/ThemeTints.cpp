// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ThemeTints.h"

#include "ui/IconLibrary.h"
#include "ui/SettingsText.h"

#include <QLabel>
#include <QWidget>

namespace quillo {

void ThemeTints::tint(QWidget *widget, QPalette::ColorRole role, Color color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color());
    widget->setPalette(palette);
    m_tints.append({widget, role, color});
}

QLabel *ThemeTints::label(const QString &text, const QFont &font, Color color, QWidget *parent)
{
    // Plain text always (names in records come from other programs); it takes its colour again by itself.
    return new SettingsText(text, font, color, parent);
}

QLabel *ThemeTints::symbol(const QString &name, int points, Color color, QWidget *parent)
{
    auto *made = new QLabel(parent);
    paintSymbol(*made, name, points, color);
    m_symbols.append({made, name, points, color});
    return made;
}

void ThemeTints::paintSymbol(QLabel &label, const QString &name, int points, Color color)
{
    label.setPixmap(IconLibrary::pixmap(name, points, color(), label.devicePixelRatioF()));
}

void ThemeTints::apply()
{
    m_applying = true;
    for (const Tint &tinted : std::as_const(m_tints)) {
        if (!tinted.widget)
            continue;
        QPalette palette = tinted.widget->palette();
        palette.setColor(tinted.role, tinted.color());
        tinted.widget->setPalette(palette);
    }
    for (const Symbol &shown : std::as_const(m_symbols)) {
        if (shown.label)
            paintSymbol(*shown.label, shown.name, shown.points, shown.color);
    }
    m_applying = false;
}

} // namespace quillo
