// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/SelectableButton.h"

#include "ui/IconLibrary.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillo {

SelectableButton::SelectableButton(QWidget *parent) : KitButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void SelectableButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    if (isVisible())
        Motion::animateView(this, "selectionProgress", selected ? 1.0 : 0.0, hoverSpring);
    else
        setSelectionProgress(selected ? 1 : 0);
}

void SelectableButton::setSelectionProgress(qreal progress)
{
    m_selectionProgress = progress;
    update();
}

namespace {
constexpr qreal pictureRadius = 8;
constexpr qreal ringRadius = 10;
constexpr qreal ringWidth = 2;

QPainterPath pictureShape(const QRectF &outer, qreal inset)
{
    QPainterPath shape;
    shape.addRoundedRect(outer.adjusted(inset, inset, -inset, -inset), pictureRadius, pictureRadius);
    return shape;
}
} // namespace

void SelectableButton::paintPicture(QPainter &painter, const QRectF &outer, const QImage &picture) const
{
    const QRectF target = outer.adjusted(ringInset, ringInset, -ringInset, -ringInset);
    painter.save();
    painter.setClipPath(pictureShape(outer, ringInset));
    // Scaled to fill: centred, cut to the frame's shape.
    const QSizeF fitted = QSizeF(picture.size()).scaled(target.size(), Qt::KeepAspectRatioByExpanding);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted),
                      picture);
    painter.restore();
}

void SelectableButton::paintPlaceholder(QPainter &painter, const QRectF &outer, const QString &symbol) const
{
    painter.fillPath(pictureShape(outer, ringInset), Theme::fill());
    const qreal side = 18;
    const QRectF icon(outer.center() - QPointF(side, side) / 2, QSizeF(side, side));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    painter.drawPixmap(icon.topLeft(), IconLibrary::pixmap(symbol, side, Theme::textTertiary(), ratio));
}

void SelectableButton::paintRing(QPainter &painter, const QRectF &outer) const
{
    const qreal width = ringWidth * std::clamp(m_selectionProgress, 0.0, 1.0);
    if (width <= 0)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::accent(), width));
    // Inside the border: the stroke's centre line lies half its width in.
    const QRectF line = outer.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawRoundedRect(line, ringRadius - width / 2, ringRadius - width / 2);
    painter.restore();
}

} // namespace quillo
