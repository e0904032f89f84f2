// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ThemedLabel.h"

#include <QPainter>

namespace quillo {

ThemedLabel::ThemedLabel(const QFont &font, Color color, QWidget *parent) : QLabel(parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
}

void ThemedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
}

} // namespace quillo
