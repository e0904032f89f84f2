// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/KeystrokeHUDView.h"

#include "recording/KeystrokePill.h"

#include <QPainter>

namespace quillo {

KeystrokeHUDView::KeystrokeHUDView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KeystrokeHUDView::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

QRect KeystrokeHUDView::pillRect() const
{
    const QSize pill = KeystrokePill::size(m_text);
    return QRect(QPoint((width() - pill.width()) / 2, height() - bottomPadding - pill.height()), pill);
}

void KeystrokeHUDView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    KeystrokePill::paint(painter, pillRect().topLeft(), m_text);
}

} // namespace quillo
