// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/SizeField.h"

#include "ui/KitButton.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillo {

namespace {
constexpr int fieldWidth = 46;
constexpr int fieldHeight = 26;
constexpr int glowWidth = 3; // outside the field, half of the 6-point glow stroke
constexpr double borderWidth = 1.5;
constexpr double glowAlpha = 0.18;

QColor accentAt(double alpha)
{
    QColor color = Theme::highlight();
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}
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
    // Return applies the size and keeps the keyboard, so that a corrected value applies again; Return with
    // the text as last applied is done with typing.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_applied == text()) {
            emit editingDone();
            return;
        }
        emit submitted();
        // The field now shows the size applied (clamped to the display, perhaps). Selected, the next digits
        // replace it instead of lengthening it into a number the display clamps.
        m_applied = text();
        selectAll();
    });
}

void SizeField::keyPressEvent(QKeyEvent *event)
{
    // Escape in the field ends the typing, not the selection.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit editingDone();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SizeField::mousePressEvent(QMouseEvent *event)
{
    // The overlay holds the focus and the window manager never focuses a panel it does not manage: the
    // field's window asks for the keyboard itself, and the field takes the focus once that window is active.
    if (QWidget *panel = window(); !panel->isActiveWindow()) {
        setFocus(Qt::MouseFocusReason);
        panel->activateWindow();
    }
    QLineEdit::mousePressEvent(event);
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
        // The spring may overshoot a little: the glow never grows past the room kept for it.
        const double p = std::clamp(m_focusProgress, 0.0, 1.0);
        if (p > 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(accentAt(glowAlpha), 2 * glowWidth * p));
            painter.drawRoundedRect(field, 9, 9);
            const double in = borderWidth / 2;
            painter.setPen(QPen(accentAt(p), borderWidth));
            painter.drawRoundedRect(field.adjusted(in, in, -in, -in), 7 - in, 7 - in);
        }
    }
    QLineEdit::paintEvent(event);
}

void SizeField::setFocusProgress(qreal progress)
{
    if (m_focusProgress == progress)
        return;
    m_focusProgress = progress;
    update();
}

void SizeField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The first Return after coming to the field applies, whatever it shows.
    m_applied.reset();
    Motion::animateView(this, "focusProgress", 1.0, KitButton::hoverSpring);
}

void SizeField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Motion::animateView(this, "focusProgress", 0.0, KitButton::hoverSpring);
    // Leaving the field applies what was typed, once per change of focus; a whole window losing the focus
    // is not the user moving on.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        m_applied = text();
        emit submitted();
    }
}

} // namespace quillo
