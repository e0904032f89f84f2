// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MenuLabelButton.h"

#include "ui/HoverFill.h"
#include "ui/IconLibrary.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

namespace quillo {

namespace {

constexpr qreal chevronSide = 8;

} // namespace

MenuLabelButton::Part MenuLabelButton::text(const QString &text, const QFont &font, const QColor &color,
                                            qreal minWidth)
{
    return {Part::Kind::text, text, font, color, nullptr, QSizeF(minWidth, 0)};
}

MenuLabelButton::Part MenuLabelButton::text(const QString &text, const QFont &font, QColor (*themeColor)(),
                                            qreal minWidth)
{
    Part part{Part::Kind::text, text, font, {}, themeColor, QSizeF(minWidth, 0)};
    return part;
}

MenuLabelButton::Part MenuLabelButton::capsule(QSizeF size, QColor (*themeColor)())
{
    return {Part::Kind::capsule, {}, {}, {}, themeColor, size};
}

MenuLabelButton::Part MenuLabelButton::swatch(quint32 hex, qreal diameter)
{
    return {Part::Kind::swatch, {}, {}, Theme::colorFromHex(hex), nullptr, QSizeF(diameter, diameter)};
}

MenuLabelButton::Part MenuLabelButton::capsule(QSizeF size, const QColor &color)
{
    return {Part::Kind::capsule, {}, {}, color, nullptr, size};
}

MenuLabelButton::MenuLabelButton(qreal padding, qreal spacing, QWidget *parent)
    : KitButton(parent), m_padding(padding), m_spacing(spacing)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverFill::apply(this, radius);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_menu)
            openMenu();
    });
}

void MenuLabelButton::setParts(const QList<Part> &parts)
{
    m_parts = parts;
    updateGeometry();
    update();
}

QMenu *MenuLabelButton::makeMenu()
{
    if (!m_menu)
        m_menu = new QMenu(this);
    return m_menu;
}

void MenuLabelButton::openMenu()
{
    m_menu->popup(mapToGlobal(QPoint(0, height + 2)));
}

qreal MenuLabelButton::partWidth(const Part &part) const
{
    if (part.kind != Part::Kind::text)
        return part.size.width();
    return std::max(part.size.width(), std::ceil(QFontMetricsF(part.font).horizontalAdvance(part.text)));
}

QSize MenuLabelButton::sizeHint() const
{
    qreal width = 2 * m_padding + chevronSide;
    for (const Part &part : m_parts)
        width += partWidth(part) + m_spacing;
    return QSize(int(std::ceil(width)), int(height));
}

void MenuLabelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal x = m_padding;
    const qreal middle = height / 2.0;
    for (const Part &part : m_parts) {
        const qreal width = partWidth(part);
        const QColor color = part.themeColor ? part.themeColor() : part.color;
        switch (part.kind) {
        case Part::Kind::text:
            painter.setFont(part.font);
            painter.setPen(color);
            painter.drawText(QRectF(x, 0, width, height),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, part.text);
            break;
        case Part::Kind::swatch: {
            const QRectF disc(x, middle - part.size.height() / 2, part.size.width(), part.size.height());
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(disc);
            painter.setPen(QPen(QColor(0, 0, 0, 38), 0.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
            break;
        }
        case Part::Kind::capsule: {
            const QRectF bar(x, middle - part.size.height() / 2, part.size.width(), part.size.height());
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
            break;
        }
        }
        x += width + m_spacing;
    }
    const QPixmap chevron = IconLibrary::pixmap(QStringLiteral("chevron.down"), chevronSide,
                                                Theme::textSecondary(), devicePixelRatioF());
    painter.drawPixmap(QPointF(x, middle - chevronSide / 2), chevron);
}

} // namespace quillo
