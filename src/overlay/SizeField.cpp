// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/SizeField.h"

#include "ui/Theme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillo {

namespace {
constexpr int fieldWidth = 46;
constexpr int fieldHeight = 26;
constexpr int glowWidth = 3; // outside the field, half of the 6-point glow stroke
} // namespace

SizeField::SizeField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setPlaceholderText(QStringLiteral("—"));
    setFont(Theme::monoFont());
    setFixedSize(fieldWidth + 2 * glowWidth, fieldHeight + 2 * glowWidth);
    setTextMargins(glowWidth, glowWidth, glowWidth, glowWidth);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::textTertiary());
    setPalette(palette);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QLineEdit::returnPressed, this, &SizeField::submitted);
}

void SizeField::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF field = QRectF(rect()).adjusted(glowWidth, glowWidth, -glowWidth, -glowWidth);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fill());
        painter.drawRoundedRect(field, 7, 7);
        if (hasFocus()) {
            QColor glow = Theme::highlight();
            glow.setAlphaF(0.18f);
            painter.setPen(QPen(glow, glowWidth * 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(field.adjusted(-1, -1, 1, 1), 9, 9);
            painter.setPen(QPen(Theme::highlight(), 1.5));
            painter.drawRoundedRect(field.adjusted(0.75, 0.75, -0.75, -0.75), 6.25, 6.25);
        }
    }
    QLineEdit::paintEvent(event);
}

void SizeField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void SizeField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
    // Leaving the field applies what was typed, once per change of focus; a whole window losing the focus
    // is not the user moving on.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit submitted();
}

} // namespace quillo
