// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SegmentButton.h"

#include "ui/ColorMix.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

namespace quillo {

namespace {
constexpr qreal textInset = 6;
}

SegmentButton::SegmentButton(const QString &title, bool selected, QWidget *parent)
    : KitButton(parent), m_selected(selected), m_selectedProgress(selected ? 1 : 0)
{
    setText(title);
    setCheckable(true);
    setChecked(selected);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentButton::nextCheckState()
{
    // A click asks the control to choose this segment; the control then sets the selection.
}

void SegmentButton::keyPressEvent(QKeyEvent *event)
{
    // The arrows choose a neighbour; that is the control's decision, not a focus move of ours.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        event->ignore();
        return;
    default:
        KitButton::keyPressEvent(event);
    }
}

void SegmentButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setChecked(selected);
    Motion::animateView(this, "selectedProgress", selected ? 1.0 : 0.0, hoverSpring);
}

void SegmentButton::setSelectedProgress(qreal progress)
{
    m_selectedProgress = progress;
    update();
}

QFont SegmentButton::captionFont() const
{
    return Theme::systemFont(13, m_selected ? QFont::DemiBold : QFont::Normal);
}

QFont SegmentButton::fittedFont(qreal width) const
{
    QFont font = captionFont();
    const qreal natural = font.pointSizeF();
    const qreal room = width - 2 * textInset;
    const auto advance = [this](const QFont &f) { return QFontMetricsF(f).horizontalAdvance(text()); };
    qreal scale = 1.0;
    // Glyph widths do not scale exactly with the size (hinting), so step down until it fits.
    while (advance(font) > room && scale > minimumTextScale) {
        scale = std::max(minimumTextScale, scale - 0.02);
        font.setPointSizeF(natural * scale);
    }
    return font;
}

QString SegmentButton::fittedText(qreal width) const
{
    return QFontMetricsF(fittedFont(width)).elidedText(text(), Qt::ElideRight, width - 2 * textInset);
}

QSize SegmentButton::sizeHint() const
{
    const QFontMetricsF metrics(captionFont());
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * textInset)),
            qMax(22, int(metrics.height()) + 4)};
}

QSize SegmentButton::minimumSizeHint() const
{
    return {int(2 * textInset), sizeHint().height()};
}

void SegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QColor idle = mixFill(Qt::transparent, Theme::fill(), hoverProgress());
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixFill(idle, Theme::highlight(), std::clamp(m_selectedProgress, 0.0, 1.0)));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    painter.setFont(fittedFont(width()));
    painter.setPen(m_selected ? QColor(Qt::white) : Theme::text());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, fittedText(width()));
}

} // namespace quillo
