// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StyledButton.h"

#include "ui/IconLibrary.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace quillo {

namespace {

QColor brighter(QColor color, qreal amount)
{
    if (amount <= 0)
        return color;
    const auto up = [amount](float c) { return float(std::min(1.0, c + amount)); };
    return QColor::fromRgbF(up(color.redF()), up(color.greenF()), up(color.blueF()), color.alphaF());
}

} // namespace

StyledButton::StyledButton(std::unique_ptr<ButtonStyle> style, const QString &text, QWidget *parent)
    : KitButton(parent), m_style(std::move(style))
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StyledButton::setButtonStyle(std::unique_ptr<ButtonStyle> style)
{
    m_style = std::move(style);
    updateGeometry();
    update();
}

void StyledButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    if (accessibleName().isEmpty() || accessibleName() == m_symbolName) {
        m_symbolName = text().isEmpty() ? IconLibrary::meaning(symbol) : QString();
        setAccessibleName(m_symbolName);
    }
    updateGeometry();
    update();
}

void StyledButton::setShowsTitleAndSymbol(bool both)
{
    m_titleAndSymbol = both;
    updateGeometry();
    update();
}

void StyledButton::setLabelPadding(qreal padding)
{
    m_labelPadding = padding;
    updateGeometry();
    update();
}

qreal StyledButton::currentOpacity() const
{
    return m_style->opacity(isEnabled());
}

qreal StyledButton::currentScale() const
{
    return 1 + (m_style->pressedScale() - 1) * pressProgress();
}

QColor StyledButton::currentFill() const
{
    const QColor fill = m_style->background(hoverProgress(), pressProgress());
    return brighter(fill, m_style->brightness(isEnabled(), hoverProgress(), pressProgress()));
}

QSizeF StyledButton::labelSize() const
{
    const QFontMetricsF metrics(m_style->labelFont());
    const qreal padding = 2 * m_labelPadding;
    const qreal textWidth = std::ceil(metrics.horizontalAdvance(text()));
    if (m_titleAndSymbol && !m_symbol.isEmpty())
        return {metrics.height() + symbolSpacing + textWidth + padding, std::ceil(metrics.height())};
    if (!m_symbol.isEmpty())
        return {metrics.height() + padding, metrics.height()};
    return {textWidth + padding, std::ceil(metrics.height())};
}

QSize StyledButton::sizeHint() const
{
    return m_style->sizeFor(labelSize()).toSize();
}

qreal StyledButton::focusRingRadius() const
{
    return m_style->cornerRadius();
}

bool StyledButton::hitButton(const QPoint &pos) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_style->cornerRadius(), m_style->cornerRadius());
    return shape.contains(pos);
}

void StyledButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(currentOpacity());
    const QPointF centre = QRectF(rect()).center();
    const qreal scale = currentScale();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    const qreal radius = m_style->cornerRadius();
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentFill());
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    const QColor labelColor = m_style->labelColor();
    if (m_titleAndSymbol && !m_symbol.isEmpty()) {
        const qreal side = QFontMetricsF(m_style->labelFont()).height();
        const QSizeF label = labelSize() - QSizeF(2 * m_labelPadding, 0);
        const QPointF origin = centre - QPointF(label.width(), side) / 2;
        painter.drawPixmap(origin, IconLibrary::pixmap(m_symbol, side, labelColor, devicePixelRatioF()));
        painter.setFont(m_style->labelFont());
        painter.setPen(labelColor);
        const QRectF textRect(origin.x() + side + symbolSpacing, 0, label.width() - side - symbolSpacing,
                              height());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
        return;
    }
    if (!m_symbol.isEmpty()) {
        const QSizeF side = labelSize() - QSizeF(2 * m_labelPadding, 0);
        const QPixmap icon = IconLibrary::pixmap(m_symbol, side.height(), labelColor, devicePixelRatioF());
        const QRectF target(centre - QPointF(side.width(), side.height()) / 2, side);
        painter.drawPixmap(target.topLeft(), icon);
        return;
    }
    painter.setFont(m_style->labelFont());
    painter.setPen(labelColor);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace quillo
