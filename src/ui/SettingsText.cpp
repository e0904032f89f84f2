// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingsText.h"

#include "ui/Theme.h"

#include <QEvent>

namespace quillo {

SettingsText::SettingsText(const QString &text, const QFont &font, Color color, QWidget *parent)
    : QLabel(parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    applyColor();
}

void SettingsText::setColor(Color color)
{
    m_color = color;
    applyColor();
}

void SettingsText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying)
        applyColor();
}

void SettingsText::applyColor()
{
    m_applying = true;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, m_color());
    // A disabled row reads as greyed out, whatever its own colour.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Theme::textTertiary());
    setPalette(palette);
    m_applying = false;
}

} // namespace quillo
