// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ModeTile.h"

#include "ui/ColorMix.h"
#include "ui/IconLibrary.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace quillo {

ModeTile::ModeTile(const QString &symbol, const QString &label, bool active, bool disabled, QWidget *parent)
    : KitButton(parent), m_symbol(symbol), m_active(active), m_disabled(disabled),
      m_activeProgress(active ? 1 : 0)
{
    setText(label);
    setEnabled(!disabled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateToolTip();
}

void ModeTile::setActive(bool active)
{
    setActive(active, hoverSpring);
}

void ModeTile::setActive(bool active, const Spring &spring)
{
    if (m_active == active)
        return;
    m_active = active;
    Motion::animateView(this, "activeProgress", active ? 1.0 : 0.0, spring);
}

void ModeTile::setDisabled(bool disabled)
{
    m_disabled = disabled;
    setEnabled(!disabled);
    updateToolTip();
}

void ModeTile::setActiveProgress(qreal progress)
{
    m_activeProgress = progress;
    update();
}

void ModeTile::changeEvent(QEvent *event)
{
    KitButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        updateToolTip();
        update();
    }
}

void ModeTile::updateToolTip()
{
    // A tile in a disabled bar is still an available mode; only its own state says "later".
    setToolTip(m_disabled ? tr("Coming later") : text());
}

qreal ModeTile::currentOpacity() const
{
    return isEnabled() ? 1.0 : disabledOpacity;
}

QColor ModeTile::currentFill() const
{
    // No hover fill on a disabled tile; the active tint wins over hover.
    const QColor idle = mixFill(Qt::transparent, Theme::fill(), isEnabled() ? hoverProgress() : 0.0);
    return mixFill(idle, Theme::accentTint(), std::clamp(m_activeProgress, 0.0, 1.0));
}

QSize ModeTile::sizeHint() const
{
    const QFontMetrics metrics(Theme::tileFont());
    const int width = metrics.horizontalAdvance(text()) + 12;
    const int height = 20 + 4 + metrics.height() + 12;
    return {qMax(56, width), qMax(50, height)};
}

void ModeTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(currentOpacity());
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentFill());
    painter.drawRoundedRect(QRectF(rect()), 11, 11);

    const QColor color = m_active ? Theme::accent() : Theme::text();
    const QFontMetrics metrics(Theme::tileFont());
    const int contentHeight = 20 + 4 + metrics.height();
    const int top = (height() - contentHeight) / 2;
    const qreal iconSide = 18;
    const QPixmap icon = IconLibrary::pixmap(m_symbol, iconSide, color, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - iconSide) / 2, top + (20 - iconSide) / 2), icon);
    painter.setFont(Theme::tileFont());
    painter.setPen(color);
    painter.drawText(QRect(0, top + 24, width(), metrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
                     text());
}

} // namespace quillo
