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

QSize ToastView::capsuleSize(const std::optional<QString> &message) const
{
    const int text = message ? QFontMetrics(toastFont()).horizontalAdvance(*message) : 0;
    return {text + 2 * horizontalPadding, capsuleHeight};
}

QSize ToastView::capsuleSize() const
{
    return capsuleSize(m_shown);
}

void ToastView::setPresence(qreal presence)
{
    m_presence = presence;
    update();
}

void ToastView::setLeavingPresence(qreal presence)
{
    m_leavingPresence = presence;
    update();
}

// The capsule's identity is its text: a different text replaces it, the old one leaving while the
// new one enters, so that the new message has its whole time on screen.
void ToastView::onMessageChanged(const std::optional<QString> &message)
{
    m_reduceMotion = ReduceMotion::isOn();
    if (m_shown == message)
        return;
    const Spring spring = Motion::viewSpring(toastSpring, m_reduceMotion);
    if (m_shown) {
        if (m_leaveAnimation)
            m_leaveAnimation->stop();
        m_leaving = m_shown;
        m_leavingPresence = m_presence;
        m_leaveAnimation = Motion::animateView(this, "leavingPresence", 0.0, spring);
        connect(m_leaveAnimation, &QAbstractAnimation::finished, this, [this] {
            m_leaving.reset();
            if (!m_shown)
                hide();
            update();
        });
    }
    m_shown = message;
    if (!m_shown)
        return;
    m_presence = 0;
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
    const QMargins room = Theme::hudShadowMargins();
    const QSize shown = capsuleSize(m_shown);
    const QSize leaving = capsuleSize(m_leaving);
    const QSize capsule(std::max(shown.width(), leaving.width()), capsuleHeight);
    const QSize area(capsule.width() + room.left() + room.right(),
                     capsule.height() + room.top() + room.bottom() + travel);
    move((host->width() - area.width()) / 2, host->height() - m_bottomMargin - capsule.height() - room.top());
    resize(area);
}

bool ToastView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastView::paintShadow(QPainter &painter, const QRectF &shape, qreal radius) const
{
    const QList<ShadowLayer> layers = Theme::hudShadowLayers(Theme::scheme());
    // The host window ends where it ends: a shadow reaching past its edge would stop in a hard line
    // there, so it fades out over the room the host has below the capsule.
    const qreal room = parentWidget() ? parentWidget()->height() - y() - shape.bottom() : height();
    if (room >= shadowMargins(layers).bottom()) {
        paintStackedShadows(painter, shape, radius, layers);
        return;
    }
    QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(Qt::transparent);
    QPainter shadow(&layer);
    paintStackedShadows(shadow, shape, radius, layers);
    QLinearGradient fade(0, shape.center().y(), 0, shape.bottom() + std::max(0.0, room));
    fade.setColorAt(0, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    shadow.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    shadow.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), fade);
    shadow.end();
    painter.drawImage(QPointF(0, 0), layer);
}

void ToastView::paintCapsule(QPainter &painter, const QString &message, qreal presence) const
{
    const qreal amount = std::clamp(presence, 0.0, 1.0);
    if (amount <= 0)
        return;
    painter.setOpacity(amount);
    const qreal offset = m_reduceMotion ? 0 : (1 - presence) * travel;
    const QSize capsule = capsuleSize(message);
    const QMargins room = Theme::hudShadowMargins();
    const QRectF shape((width() - capsule.width()) / 2.0, room.top() + offset, capsule.width(),
                       capsule.height());
    const qreal radius = capsuleHeight / 2.0;
    paintShadow(painter, shape, radius);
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
    painter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, message);
}

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_leaving)
        paintCapsule(painter, *m_leaving, m_leavingPresence);
    if (m_shown)
        paintCapsule(painter, *m_shown, m_presence);
}

} // namespace quillo
