// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/PanelLabel.h"

#include "ui/Theme.h"

namespace quillo {

PanelLabel::PanelLabel(const QString &text, qreal points, QFont::Weight weight, Tone tone, QWidget *parent)
    : QLabel(text, parent), m_tone(tone), m_points(points)
{
    setTextFormat(Qt::PlainText);
    setFont(Theme::systemFont(points, weight));
}

void PanelLabel::setTone(Tone tone)
{
    if (m_tone == tone)
        return;
    m_tone = tone;
    update();
}

void PanelLabel::setWeight(QFont::Weight weight)
{
    setFont(Theme::systemFont(m_points, weight));
}

void PanelLabel::paintEvent(QPaintEvent *event)
{
    const QColor color = m_tone == Tone::primary ? Theme::text() : Theme::textSecondary();
    if (palette().color(QPalette::WindowText) != color) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, color);
        setPalette(colours);
    }
    QLabel::paintEvent(event);
}

} // namespace quillo
