// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ToastView.h"

#include "ui/Motion.h"
#include "ui/ReduceMotion.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPropertyAnimation>

namespace quillo {

namespace {

const Spring toastSpring{0.28, 0.86, 0};
constexpr int shadowRoom = 24;

QFont toastFont()
{
    return Theme::systemFont(12, QFont::Medium);
}

} // namespace

ToastView::ToastView(ToastCenter &center, QWidget *host, int bottomMargin)
    : QWidget(host), m_bottomMargin(bottomMargin)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    host->installEventFilter(this);
    connect(&center, &ToastCenter::messageChanged, this, &ToastView::onMessageChanged);
    hide();
    if (center.message())
        onMessageChanged(center.message());
}

QSize ToastView::capsuleSize() const
{
    const int text = m_shown ? QFontMetrics(toastFont()).horizontalAdvance(*m_shown) : 0;
    return {text + 2 * horizontalPadding, capsuleHeight};
}

void ToastView::setPresence(qreal presence)
{
    m_presence = presence;
    update();
}

void ToastView::onMessageChanged(const std::optional<QString> &message)
{
    m_reduceMotion = ReduceMotion::isOn();
    if (m_shown && message && *m_shown == *message && !m_leaving)
        return;
    transitionTo(message);
}

// The capsule's identity is its text: a different text leaves first, then the new one enters.
void ToastView::transitionTo(const std::optional<QString> &message)
{
    const Spring spring = Motion::viewSpring(toastSpring, m_reduceMotion);
    if (m_shown && (!message || *message != *m_shown)) {
        m_pending = message;
        m_leaving = true;
        auto *animation = Motion::animateView(this, "presence", 0.0, spring);
        connect(animation, &QAbstractAnimation::finished, this, [this] {
            m_leaving = false;
            m_shown.reset();
            const std::optional<QString> next = m_pending;
            m_pending.reset();
            if (next)
                transitionTo(next);
            else
                hide();
        });
        return;
    }
    m_leaving = false;
    m_shown = message;
    if (!m_shown) {
        hide();
        return;
    }
    place();
    show();
    raise();
    Motion::animateView(this, "presence", 1.0, spring);
}

void ToastView::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const QSize capsule = capsuleSize();
    const QSize area(capsule.width() + 2 * shadowRoom, capsule.height() + 2 * shadowRoom + travel);
    move((host->width() - area.width()) / 2, host->height() - m_bottomMargin - capsule.height() - shadowRoom);
    resize(area);
}

bool ToastView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastView::paintEvent(QPaintEvent *)
{
    if (!m_shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal amount = std::clamp(m_presence, 0.0, 1.0);
    painter.setOpacity(amount);
    const qreal offset = m_reduceMotion ? 0 : (1 - m_presence) * travel;
    const QSize capsule = capsuleSize();
    const QRectF shape(shadowRoom, shadowRoom + offset, capsule.width(), capsule.height());
    const qreal radius = capsuleHeight / 2.0;
    paintStackedShadows(painter, shape, radius, Theme::hudShadowLayers(Theme::scheme()));
    QColor material = Theme::panel();
    material.setAlphaF(0.92f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material);
    painter.drawRoundedRect(shape, radius, radius);
    painter.setPen(QPen(Theme::separator(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.setFont(toastFont());
    painter.setPen(Theme::text());
    painter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, *m_shown);
}

} // namespace quillo
