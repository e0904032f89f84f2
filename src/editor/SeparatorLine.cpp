// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SeparatorLine.h"

#include "ui/Theme.h"

#include <QPainter>

namespace quillo {

SeparatorLine::SeparatorLine(QSize size, QWidget *parent) : QWidget(parent)
{
    if (size.width() > 0)
        setFixedWidth(size.width());
    if (size.height() > 0)
        setFixedHeight(size.height());
}

void SeparatorLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::separator());
}

} // namespace quillo
