// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KitStyle.h"

#include "ui/HCheckmarkBox.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace quillo {

namespace {
constexpr int checkBoxSide = 18;
constexpr qreal ringWidth = 2;
} // namespace

namespace {

// The key of the style under the kit's rules: the one asked for, else the application's own.
QString baseKey(const QString &requested)
{
    if (!requested.isEmpty())
        return requested;
    const QStyle *current = QApplication::style();
    if (const auto *kit = qobject_cast<const KitStyle *>(current))
        current = kit->baseStyle();
    const QString name = current ? current->name() : QString();
    return name.isEmpty() ? QStringLiteral("Fusion") : name;
}

} // namespace

KitStyle::KitStyle(const QString &baseStyle) : QProxyStyle(baseKey(baseStyle)) {}

KitStyle *KitStyle::shared()
{
    static QPointer<KitStyle> instance;
    if (!instance) {
        instance = new KitStyle;
        instance->setParent(qApp);
    }
    return instance;
}

bool KitStyle::showsFocusRing(const QWidget *widget)
{
    return widget && widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void KitStyle::paintFocusRing(QPainter &painter, const QPainterPath &outline)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    // A thin line of the window's colour inside the accent keeps the ring visible on accent fills.
    painter.setPen(QPen(Theme::background(), ringWidth + 2));
    painter.setClipPath(outline);
    painter.drawPath(outline);
    painter.setClipping(false);
    painter.setPen(QPen(Theme::focusRing(), ringWidth));
    painter.drawPath(outline);
    painter.restore();
}

void KitStyle::paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius)
{
    // The ring lies inside the rectangle: controls have no room outside their own bounds.
    const qreal half = ringWidth / 2;
    QPainterPath outline;
    outline.addRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half),
                           std::max(0.0, radius - half));
    paintFocusRing(painter, outline);
}

int KitStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton | Qt::MiddleButton;
    case SH_Slider_PageSetButtons:
        return Qt::NoButton;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return checkBoxSide;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox: {
        const qreal side = std::min(option->rect.width(), option->rect.height());
        const QRectF box(QPointF(option->rect.x(), option->rect.center().y() + 1 - side / 2),
                         QSizeF(side, side));
        painter->save();
        if (!(option->state & State_Enabled))
            painter->setOpacity(0.45);
        const qreal progress = option->state & State_On ? 1.0 : (option->state & State_NoChange ? 0.5 : 0.0);
        HCheckmarkBox::paint(*painter, box, progress);
        painter->restore();
        return;
    }
    case PE_FrameFocusRect:
        if (option->state & State_KeyboardFocusChange)
            paintFocusRing(*painter, QRectF(option->rect), 4);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_Slider || !(option->state & State_HasFocus) ||
        !(option->state & State_KeyboardFocusChange))
        return;
    const QRect handle = subControlRect(CC_Slider, option, SC_SliderHandle, widget);
    const QRectF ring = QRectF(handle).adjusted(-2, -2, 2, 2).intersected(QRectF(option->rect));
    paintFocusRing(*painter, ring, ring.height() / 2);
}

} // namespace quillo
