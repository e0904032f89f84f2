// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/ScreenPickerView.h"

#include "ui/HUDBackground.h"
#include "ui/HUDWindow.h"
#include "ui/IconLibrary.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace quillo {

namespace {

const Spring hoverSpring{0.16, 0.85};
constexpr qreal borderWidth = 6;

QLabel *line(const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

ScreenPickerView::ScreenPickerView(const QString &name, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto *card = new HUDBackground(16, true);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(28, 20, 28, 20);
    stack->setSpacing(6);
    auto *symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(IconLibrary::pixmap(QStringLiteral("macwindow.on.rectangle"), 28, Theme::text(),
                                          devicePixelRatioF()));
    stack->addWidget(symbol);
    stack->addWidget(line(tr("Click or tap to capture this screen"), Theme::systemFont(15, QFont::DemiBold),
                          Theme::text()));
    stack->addWidget(line(name, Theme::systemFont(12), Theme::textSecondary()));
    stack->addWidget(line(tr("Esc to cancel"), Theme::systemFont(11), Theme::textTertiary()));
    outer->addWidget(card, 0, Qt::AlignCenter);
}

qreal ScreenPickerView::dimOpacity() const
{
    return 0.40 + (0.12 - 0.40) * m_hoverProgress;
}

void ScreenPickerView::setHoverProgress(qreal progress)
{
    m_hoverProgress = progress;
    update();
}

void ScreenPickerView::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    Motion::animateView(this, "hoverProgress", hovered ? 1.0 : 0.0, hoverSpring);
}

void ScreenPickerView::setStill(QImage still)
{
    m_still = std::move(still);
    update();
}

void ScreenPickerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_still.isNull())
        painter.drawImage(rect(), m_still);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, dimOpacity()));
    const qreal width = borderWidth * std::clamp(m_hoverProgress, 0.0, 1.0);
    if (width > 0.01) {
        painter.setPen(QPen(Theme::highlight(), width));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
    }
}

void ScreenPickerView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void ScreenPickerView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ScreenPickerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit picked();
}

void ScreenPickerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    keepWholePanel();
}

void ScreenPickerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    keepWholePanel();
}

void ScreenPickerView::keepWholePanel()
{
    // Without a compositor the card's background cuts its panel down to the card, and a click beside it
    // would fall through to the desktop; the whole display is the target. Queued, so that it comes after.
    QTimer::singleShot(0, this, [this] {
        if (auto *panel = qobject_cast<HUDWindow *>(window()); panel && !panel->isTranslucent())
            panel->setOpaqueShape(QRect(), 0);
    });
}

} // namespace quillo
