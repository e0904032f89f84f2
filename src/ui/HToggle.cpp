// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HToggle.h"

#include "ui/ColorMix.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace quillo {

namespace {
constexpr qreal switchWidth = 26;
constexpr qreal switchHeight = 15;
constexpr int spacing = 8;
} // namespace

HToggle::HToggle(const QString &label, QWidget *parent) : KitButton(parent)
{
    setText(label);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HToggle::setKnobPosition(qreal position)
{
    m_knob = position;
    update();
}

void HToggle::checkStateSet()
{
    // A value set by the program moves the knob at once; only the user's toggle animates.
    setKnobPosition(isChecked() ? 1 : 0);
}

void HToggle::nextCheckState()
{
    KitButton::nextCheckState();
    Motion::animateView(this, "knobPosition", isChecked() ? 1.0 : 0.0, pressSpring);
}

QSize HToggle::minimumSizeHint() const
{
    const QFontMetrics metrics(Theme::bodyFont());
    return {metrics.horizontalAdvance(text()) + spacing + int(switchWidth),
            qMax(metrics.height(), int(switchHeight)) + 4};
}

QSize HToggle::sizeHint() const
{
    return minimumSizeHint();
}

QRectF HToggle::switchRect() const
{
    return {width() - switchWidth, (height() - switchHeight) / 2, switchWidth, switchHeight};
}

void HToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    painter.setFont(Theme::bodyFont());
    painter.setPen(Theme::text());
    const QRectF track = switchRect();
    painter.drawText(QRectF(0, 0, track.left() - spacing, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());

    const qreal knob = std::clamp(m_knob, 0.0, 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixFill(mixFill(Theme::fillStrong(), Theme::fillStrong().darker(120), pressProgress()),
                             Theme::accent(), knob));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The off track is a faint fill; its edge keeps it visible on a light window.
    QColor edge = Theme::outline();
    edge.setAlphaF(edge.alphaF() * float(1 - knob));
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = track.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.setPen(Qt::NoPen);
    const qreal diameter = track.height() - 2;
    const QRectF knobRect(track.left() + 1 + knob * (track.width() - diameter - 2), track.top() + 1, diameter,
                          diameter);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(knobRect);
}

} // namespace quillo
